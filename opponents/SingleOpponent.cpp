#include "opponents/SingleOpponent.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "game/GameResources.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"

namespace horde {

namespace {

// More than this far behind the player, an opponent is out of the game.
constexpr float kLeftBehind = 0.5f;
// Homing stops once an opponent is less than this far ahead: it walks on past.
constexpr float kHomingEnds = 0.25f;
// Each new band of five rounds lets opponents wear one more of the catalogue's masks.
constexpr std::int32_t kRoundsPerMask = 5;
constexpr float kMaskEnlargement = 1.25f;
// The catalogue's speeds are per physics step of a 50-steps-a-second clock.
constexpr float kStepsPerSecond = 50;

bool Playing() { return GameManager::Instance->gameState == GameState::Playing; }

PlayerController& Player() { return *GameManager::Instance->playerController; }

// Turns `t` to look along a level direction: a turn about the vertical only, which is what
// turning to face a point at one's own height comes to, without building a look matrix for
// every homing opponent in every step.
void FaceAlongGround(engine::Transform& t, engine::Vec3 direction) {
  const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  if (length < 1e-6f) return;
  const float cosYaw = direction.z / length;
  const float halfCos = std::sqrt(std::max(0.0f, (1 + cosYaw) / 2));
  const float halfSin = std::copysign(std::sqrt(std::max(0.0f, (1 - cosYaw) / 2)), direction.x);
  t.setRotation(engine::Quat(halfCos, 0, halfSin, 0));
}

}  // namespace

void SingleOpponent::Init(OpponentAttackType attType, const Opponent& opp) {
  thisOpponent = opp;
  opponentAttackType = attType;
  walkSpeed = opp.speed;

  const GameResources& resources = *GameResources::Instance;
  const std::int32_t round = PlayerprefsManager::Instance->CurrentRound();
  const auto weaponCount = static_cast<std::int32_t>(resources.weapons.weapons.size());
  oppLife = static_cast<float>(std::min(round + 1, 10 * weaponCount));

  gameObject().layer = engine::NameToLayer("Opponent");
  gameObject().tag = "Opponent";

  engine::BoxCollider& box = gameObject().AddComponent<engine::BoxCollider>();
  box.size = engine::Vec3(0.25f, 1.5f, 0.25f);
  box.center = engine::Vec3(0, 0.75f, 0);
  box.isTrigger = true;
  thisCollider = RefOf(&box);

  thisAnimator = RefOf(GetComponent<engine::Animator>());
  StartCoroutine(SelectRandomWalkAnim());

  if (!maskParent) return;
  const auto& masks = resources.masks.masks;
  engine::SpriteRenderer* face = maskParent->GetComponent<engine::SpriteRenderer>();
  // Without masks in the catalogue the head simply stays bare.
  if (face && !masks.empty()) {
    face->material = resources.spriteFogMat;
    const int eligible = std::min(round / kRoundsPerMask + 1, static_cast<int>(masks.size()));
    face->sprite = masks[static_cast<std::size_t>(engine().random().Range(0, eligible))].maskSprite;
  }
  maskParent->transform().localScale *= kMaskEnlargement;
}

engine::Routine SingleOpponent::SelectRandomWalkAnim() {
  if (thisAnimator) thisAnimator->Play("Idle1");
  while (!Playing()) co_await engine::WaitForEndOfFrame{};
  if (isDead) co_return;
  randomAnimDecider = engine().random().Range(0, 2);
  if (thisAnimator) thisAnimator->Play(randomAnimDecider == 0 ? "Walk1" : "Run1");
}

void SingleOpponent::FixedUpdate() {
  if (isDead || !Playing()) return;
  CheckPosition();
  MoveOpponent();
}

void SingleOpponent::CheckPosition() {
  const float playerZ = Player().transform().position().z;
  const float ownZ = transform().position().z;
  if (playerZ - ownZ > kLeftBehind) {
    gameObject().Destroy();
    return;
  }
  if (ownZ - playerZ < kHomingEnds) opponentAttackType = OpponentAttackType::Forward;
}

void SingleOpponent::MoveOpponent() {
  PlayerController& player = Player();
  if (player.isDead) return;
  engine::Transform& self = transform();
  switch (opponentAttackType) {
    case OpponentAttackType::Player: {
      const engine::Vec3 own = self.position();
      const engine::Vec3 playerPos = player.transform().position();
      const engine::Vec3 target(playerPos.x, own.y, playerPos.z);
      const float maxStep = walkSpeed / engine().time().fixedDeltaTime / kStepsPerSecond;
      const engine::Vec3 toTarget = target - own;
      const float distance = glm::length(toTarget);
      // The last step lands on the target instead of passing it.
      const engine::Vec3 now =
          distance <= maxStep || distance == 0 ? target : own + toTarget / distance * maxStep;
      self.setPosition(now);
      FaceAlongGround(self, target - now);
      break;
    }
    case OpponentAttackType::Forward: {
      engine::Vec3 p = self.position();
      p.z -= walkSpeed;
      self.setPosition(p);
      break;
    }
    default:
      if (thisAnimator && thisAnimator->CurrentStateName(0) != "Idle1") thisAnimator->Play("Idle1");
      break;
  }
}

bool SingleOpponent::OpponentGetHit(float damage) {
  oppLife -= damage;
  if (const engine::TemplateRef& splash = GameResources::Instance->bloodSplash) {
    const engine::Vec3 at =
        transform().position() + engine::Vec3(0, engine().random().Range(0.0f, 1.0f), 0);
    engine().scene().Instantiate(*splash, at, engine::Quat(1, 0, 0, 0));
  }
  if (oppLife > 0) return false;
  StartCoroutine(OpponentDeath());
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundTypes::ZombieDead);
  return true;
}

engine::Routine SingleOpponent::OpponentDeath() {
  if (isDead) co_return;
  isDead = true;
  PlayRandomDeathAnim();
  // Off before the hit returns: neither the gun nor the player's contacts find it again.
  if (thisCollider) thisCollider->enabled = false;
  co_await engine::WaitForSeconds(1);
  gameObject().Destroy();
}

void SingleOpponent::PlayRandomDeathAnim() {
  static const char* const kDeaths[] = {"Death1", "Death2", "Death3", "Death4"};
  randomAnimDecider = engine().random().Range(0, 4);
  if (thisAnimator) thisAnimator->Play(kDeaths[randomAnimDecider]);
}

void SingleOpponent::OpponentAttacked() {
  opponentAttackType = OpponentAttackType::Idle;
  PlayRandomAttackAnim();
}

void SingleOpponent::PlayRandomAttackAnim() {
  // Biting is the usual attack: two of the four draws.
  static const char* const kAttacks[] = {"Bite1", "Bite1", "Attack1", "Attack2"};
  randomAnimDecider = engine().random().Range(0, 4);
  if (thisAnimator) thisAnimator->Play(kAttacks[randomAnimDecider]);
}

}  // namespace horde
