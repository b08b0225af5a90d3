// The round-complete figure: body and arm sway while the panel is shown.
#pragma once

#include "platform/object.h"

namespace horde {

class GameWonPanel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> zombieBody;
  engine::Ref<engine::GameObject> zombieArm;

  void ActivateZombieAnimation();

  void OnDisable() override;
};

}  // namespace horde
