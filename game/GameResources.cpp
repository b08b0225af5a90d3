#include "game/GameResources.h"

#include "platform/engine.h"

namespace horde {

engine::Ref<GameResources> GameResources::Instance;

void GameResources::Awake() { engine::RegisterSingleInstance(*this, Instance); }

bool GameResources::IsPointerOverUIObject() {
  const engine::Input& input = engine().input();
  if (input.touchCount() < 1) return false;
  // The first touch of the list, whichever finger fires: a finger resting on a button keeps a
  // second finger from shooting.
  const engine::Touch& touch = input.GetTouch(0);
  eventDataCurrentPosition = PointerEventData{touch.position};
  results = std::vector<engine::RaycastResult>();
  engine().eventSystem().RaycastAll(eventDataCurrentPosition.position, results);
  return !results.empty();
}

}  // namespace horde
