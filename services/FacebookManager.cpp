#include "services/FacebookManager.h"

#include "platform/engine.h"
#include "platform/social_sdk.h"

namespace horde {

engine::Ref<FacebookManager> FacebookManager::Instance;

void FacebookManager::Awake() {
  if (engine::RegisterSingleInstance(*this, Instance)) InitFB();
}

void FacebookManager::InitFB() {
  engine::social::SetAppId(appID);
  engine::Ref<FacebookManager> self = RefOf(this);
  // The game does not wait for the SDK; the line only tells that it came up.
  engine::social::Init([self] {
    if (FacebookManager* manager = self.get())
      manager->engine().log().Write("Facebook Init Completed");
  });
}

}  // namespace horde
