#include "game/StaticsParent.h"

#include "platform/engine.h"

namespace horde {

engine::Ref<StaticsParent> StaticsParent::Instance;

void StaticsParent::Awake() {
  // Only the first copy of the application's run applies the settings; the copies that every
  // reloaded scene brings remove themselves.
  if (engine::RegisterSingleInstance(*this, Instance)) {
    engine().application().targetFrameRate = 60;
    engine().application().sleepTimeout = engine::Application::kNeverSleep;
  }
  gameObject().DontDestroyOnLoad();
}

}  // namespace horde
