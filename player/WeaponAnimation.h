// Exit hook on the weapon's animation states: leaving a fire or reload state frees the gun.
#pragma once

#include "platform/animator.h"

namespace horde {

class WeaponAnimation : public engine::StateMachineBehaviour {
 public:
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                   int layerIndex) override;
};

}  // namespace horde
