// One opponent: waits idle until the round runs, walks or homes in on the player, takes hits,
// dies and removes itself, or removes itself once left behind.
#pragma once

#include <cstdint>

#include "game/Catalogues.h"
#include "platform/animator.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace horde {

enum class OpponentAttackType : std::int32_t { Forward = 0, Idle = 1, Player = 2 };

class SingleOpponent : public engine::Component {
 public:
  Opponent thisOpponent;
  engine::Ref<engine::GameObject> maskParent;  // carries the mask's sprite renderer
  engine::Ref<engine::Animator> thisAnimator;
  engine::Ref<engine::BoxCollider> thisCollider;
  float walkSpeed = 0.05f;  // world units per physics step
  bool isDead = false;
  OpponentAttackType opponentAttackType = OpponentAttackType::Forward;
  float oppLife = 0;
  std::int32_t randomAnimDecider = 0;

  // Set-up right after the spawner created and turned the opponent.
  void Init(OpponentAttackType attType, const Opponent& opp);
  // Wounds; true exactly when this hit leaves the life at or below 0.
  bool OpponentGetHit(float damage);
  // The opponent reached the player.
  void OpponentAttacked();
  void PlayRandomAttackAnim();
  engine::Routine SelectRandomWalkAnim();
  void CheckPosition();
  void MoveOpponent();
  engine::Routine OpponentDeath();
  void PlayRandomDeathAnim();

  void FixedUpdate() override;
};

}  // namespace horde
