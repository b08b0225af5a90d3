#include "ui/GameWonPanel.h"

#include "platform/engine.h"

namespace horde {

void GameWonPanel::ActivateZombieAnimation() {
  engine::Tweens& tweens = engine().tweens();
  tweens.Rotate(zombieBody->transform(), engine::Vec3(0, 0, -10), 3)
      .SetLoops(-1, engine::LoopType::Yoyo);
  tweens.Rotate(zombieArm->transform(), engine::Vec3(0, 0, 5), 10)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void GameWonPanel::OnDisable() {
  // Stopped where they are, then put back at rest, so every showing starts from rest.
  engine::Tweens& tweens = engine().tweens();
  for (const engine::Ref<engine::GameObject>& part : {zombieBody, zombieArm}) {
    if (!part) continue;
    tweens.Kill(part->transform());
    part->transform().setLocalEulerAngles(engine::Vec3(0, 0, 0));
  }
}

}  // namespace horde
