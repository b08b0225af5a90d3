#include "player/WeaponAnimation.h"

#include "game/GameManager.h"
#include "player/PlayerController.h"

namespace horde {

void WeaponAnimation::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
  // A gun shown outside a game (a preview) has no player to free.
  if (!GameManager::Instance || !GameManager::Instance->playerController) return;
  GameManager::Instance->playerController->isGunProcessActive = false;
}

}  // namespace horde
