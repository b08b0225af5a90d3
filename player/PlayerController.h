// The player character: sets the game up when it first runs, equips the selected weapon, runs
// forward, steers by touch, fires, reloads, throws grenades and dies on an opponent's touch.
#pragma once

#include <cstdint>
#include <vector>

#include "game/Catalogues.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace horde {

class PlayerController : public engine::Component {
 public:
  enum class PlayerSideWayMoveDirection : std::int32_t { Left = 0, Right = 1, None = 2 };

  // References and tuning, set when the scene is built.
  engine::Ref<engine::Animator> playerAnimator;
  engine::Ref<engine::BoxCollider> playercol;
  engine::Ref<engine::AudioSource> fireAudioSource;
  engine::Ref<engine::GameObject> weaponParent;
  engine::Ref<engine::ParticleSystem> shotEffect;
  float walkSpeed = 0.05f;            // world units per physics step
  float rotateAmountOnSideWalk = 10;  // lean, degrees about z
  float sidewayWalkSpeed = 0.05f;     // world units per steering step
  float sideWayWalkLimitation = 25;   // half-width of the lane

  // State other components read: the display, the spawner, the game controller.
  PlayerSideWayMoveDirection currentMoveDirection = PlayerSideWayMoveDirection::None;
  bool isOutOfAmmo = false;
  bool isDead = false;
  bool isGunProcessActive = false;
  std::int32_t weaponMagsLeft = 1;
  std::int32_t leftAmmoInCurrentMag = 30;
  std::int32_t bulletCountInSingleMag = 0;
  float weaponDamage = 0;
  float shotFreq = 0;
  GunType gunType = GunType::Auto;
  std::int32_t swipeTouchId = 0;

  // Equips the selected weapon: model, magazine, damage, firing mode.
  void InitPlayer();
  // Idles until the round runs, then runs.
  engine::Routine WaitGameToStart();
  // Recomputes the damage after an upgrade in the shop.
  void RearrengePlayerDamage();
  // Starts the ammunition-pack routine once.
  void SpawnNewAmmoPackForPlayer();
  // Starts a grenade throw.
  void GrenadeUsed();
  // One grenade throw; also started by the display's grenade button.
  engine::Routine ThrowGrenade();
  // The player is killed (the argument is the opponent that reached it).
  void PlayerGetHit(engine::Ref<engine::GameObject> targetZombie);

  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  // Working state of the run, the gun, the grenade and the steering finger.
  std::int32_t totalKills = 0;
  std::int32_t opponentLayerMask = 512;  // the opponents' layer, 1 << 9
  std::vector<engine::Ref<engine::Collider>> allCollidersInFront;
  engine::Ref<engine::GameObject> closestEnemy;
  float closesEnemyDistance = 10000;
  engine::Ref<engine::GameObject> createdWeapon;
  engine::RoutineHandle spawnAmmoCoroutine;
  bool isGrenadeInProgress = false;
  engine::Ref<engine::GameObject> createdGrenade;
  engine::Ref<engine::GameObject> createdGrenadeExplosion;
  bool isSideWayWalkBegin = false;
  engine::Touch currTouch;
  engine::Vec2 currTouchPos{0, 0};
  engine::Vec2 oldTouchPos{0, 0};
  float swipeDelta = 0;

  void OnTriggerEnter(engine::Collider& other) override;
  void CheckSwipeDelta(const engine::Touch& touch);
  void MovePlayerSideWays();
  void DeactivateSidewalk();
  engine::Routine Fire();
  void GetClosesEnemy(const std::vector<engine::Ref<engine::Collider>>& allOpps);
  engine::Routine ReloadWeapon();
  engine::Routine SpawnAmmoCoroutine();
  engine::Routine PlayerDeathEffect();
};

}  // namespace horde
