#include "environment/AutoDestroyer.h"

#include "game/GameManager.h"
#include "player/PlayerController.h"

namespace horde {

namespace {

// An object this far behind the player can no longer be seen.
constexpr float kBehindPlayer = 5;

}  // namespace

void AutoDestroyer::Start() {
  if (isDestroyWithTime) {
    gameObject().Destroy(autoDestroyTime);
  } else {
    StartCoroutine(CheckPosition());
  }
}

engine::Routine AutoDestroyer::CheckPosition() {
  for (;;) {
    co_await engine::WaitForSeconds(1);
    const float playerZ = GameManager::Instance->playerController->transform().position().z;
    if (playerZ - transform().position().z > kBehindPlayer) gameObject().Destroy();
  }
}

}  // namespace horde
