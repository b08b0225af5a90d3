// Exit hook on the weapon's animation states: leaving a state that carries it frees the gun.
// The guns carry it on their reload state only (content/models/weapon_models.cpp says why).
#pragma once

#include "platform/animator.h"

namespace horde {

class WeaponAnimation : public engine::StateMachineBehaviour {
 public:
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                   int layerIndex) override;
};

}  // namespace horde
