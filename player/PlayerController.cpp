#include "player/PlayerController.h"

#include <string>

#include "game/GameManager.h"
#include "game/GameResources.h"
#include "opponents/SingleOpponent.h"
#include "platform/engine.h"
#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"
#include "ui/InGameUIManager.h"
#include "ui/TutorialManager.h"

namespace horde {

namespace {

// The box in front of the gun: centred this far ahead, reaching from the player to twice that.
constexpr float kShotBoxAhead = 5;
const engine::Vec3 kShotBoxHalfExtents(0.5f, 3, 5);
// The grenade: thrown forward and up, exploding this far ahead of the player.
constexpr float kGrenadeThrowSpeed = 10;
const engine::Vec3 kGrenadeLift(0, 5, 0);
constexpr float kExplosionAhead = 10;
const engine::Vec3 kExplosionHalfExtents(10, 10, 10);
constexpr float kExplosionDamage = 10000;
// Ammunition packs: how often the routine looks, how far ahead a pack lands, and the loaded
// rounds at or below which a player without a spare magazine gets one.
constexpr float kAmmoPackPeriod = 2;
constexpr float kAmmoPackAhead = 10;
constexpr std::int32_t kAmmoPackBelowRounds = 4;
// The fall when killed.
constexpr float kDeathHeight = 0.13f;
const engine::Vec3 kDeathTilt(-20, 0, 0);
constexpr float kDeathSeconds = 0.5f;
constexpr float kLeanSeconds = 0.5f;

const engine::Quat kNoRotation(1, 0, 0, 0);

GameManager& Game() { return *GameManager::Instance; }
InGameUIManager& Display() { return *GameManager::Instance->inGameUIManager; }
bool Playing() { return GameManager::Instance->gameState == GameState::Playing; }

void Play(SoundTypes sound) {
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(sound);
}

const Weapon& SelectedWeapon() {
  const std::int32_t id = PlayerprefsManager::Instance->SelectedWeapon();
  return GameResources::Instance->weapons.weapons[static_cast<std::size_t>(id)];
}

// The catalogue damage plus the upgrades stored under the selected weapon's id.
float StoredDamage(const Weapon& weapon) {
  const std::string id = std::to_string(PlayerprefsManager::Instance->SelectedWeapon());
  return weapon.damage + static_cast<float>(PlayerprefsManager::Instance->GetExtraWeaponDamage(id));
}

void PlayState(const engine::Ref<engine::Animator>& animator, const std::string& state) {
  // The animator goes with its model when the shop swaps the weapon.
  if (animator) animator->Play(state);
}

}  // namespace

void PlayerController::Start() {
  // The player sets the whole game up; its own weapon is equipped along the way.
  Game().Init();
  swipeTouchId = -1;
  totalKills = 0;
  isDead = false;
  SpawnNewAmmoPackForPlayer();
}

void PlayerController::InitPlayer() {
  const Weapon& weapon = SelectedWeapon();

  engine::Transform& holder = weaponParent->transform();
  for (int i = holder.childCount() - 1; i >= 0; --i) holder.GetChild(i).gameObject().Destroy();
  weaponMagsLeft = 1;

  engine::GameObject& model = engine().scene().Instantiate(*weapon.weaponPrefab, &holder);
  createdWeapon = model.ref();
  fireAudioSource = RefOf(model.GetComponent<engine::AudioSource>());
  shotEffect =
      RefOf(model.transform().GetChild(1).gameObject().GetComponent<engine::ParticleSystem>());
  playerAnimator =
      RefOf(model.transform().GetChild(0).gameObject().GetComponent<engine::Animator>());

  leftAmmoInCurrentMag = bulletCountInSingleMag = weapon.bulletNumberInSingleMug;
  weaponDamage = StoredDamage(weapon);
  gunType = weapon.gunType;
  shotFreq = weapon.shotFreq;
  Display().UpdateAmmo();
  StartCoroutine(WaitGameToStart());
}

engine::Routine PlayerController::WaitGameToStart() {
  PlayState(playerAnimator, "PlayerIdle");
  // The first shot starts the round during the frame update; seen here at that frame's end.
  while (!Playing()) co_await engine::WaitForEndOfFrame{};
  PlayState(playerAnimator, "PlayerRun");
}

void PlayerController::FixedUpdate() {
  if (isDead || !Playing()) return;
  // A fixed distance per physics step, not scaled by the step's length.
  engine::Vec3 p = transform().position();
  p.z += walkSpeed;
  transform().setPosition(p);
  Display().UpdateProgress();
}

void PlayerController::Update() {
  if (isDead) return;
  const engine::Input& input = engine().input();
  if (input.touchCount() < 1 || input.touchCount() > 2) {
    DeactivateSidewalk();
    return;
  }
  for (int i = 0; i < input.touchCount(); ++i) {
    currTouch = input.GetTouch(i);
    const float half = static_cast<float>(input.screenWidth()) * 0.5f;
    const bool moving = currTouch.phase == engine::TouchPhase::Moved ||
                        currTouch.phase == engine::TouchPhase::Stationary;
    if (currTouch.position.x < half) {
      // Left half: steering, whichever finger it is.
      if (currTouch.phase == engine::TouchPhase::Began) {
        isSideWayWalkBegin = true;
        swipeTouchId = currTouch.fingerId;
      } else if (moving) {
        if (isSideWayWalkBegin) {
          CheckSwipeDelta(currTouch);
          MovePlayerSideWays();
        }
      } else if (currTouch.phase == engine::TouchPhase::Ended) {
        DeactivateSidewalk();
      }
      continue;
    }
    // Right half: firing, unless it is the steering finger that slid across.
    if (currTouch.phase == engine::TouchPhase::Began) {
      StartCoroutine(Fire());
    } else if (moving) {
      if (currTouch.fingerId == swipeTouchId) {
        if (isSideWayWalkBegin) {
          CheckSwipeDelta(currTouch);
          MovePlayerSideWays();
        }
      } else if (gunType == GunType::Auto) {
        // Started every frame; the busy flag keeps the weapon to its own pace.
        StartCoroutine(Fire());
      }
    }
  }
}

void PlayerController::CheckSwipeDelta(const engine::Touch& touch) {
  currTouchPos = touch.position;
  swipeDelta = currTouchPos.x - oldTouchPos.x;
  const float d = touch.deltaPosition.x;
  const float w = static_cast<float>(engine().input().screenWidth());
  // Only a finger faster than a hundredth of the screen a frame turns; slower keeps the way.
  if (d < w / -100) {
    currentMoveDirection = PlayerSideWayMoveDirection::Left;
  } else if (d > w / 100) {
    currentMoveDirection = PlayerSideWayMoveDirection::Right;
  }
  oldTouchPos = currTouchPos;
}

void PlayerController::MovePlayerSideWays() {
  if (!Playing()) return;
  engine::Transform& self = transform();
  engine::Vec3 p = self.position();
  switch (currentMoveDirection) {
    case PlayerSideWayMoveDirection::Right:
      // Tested before the step, so the lane edge may be passed by less than one step.
      if (!(p.x < sideWayWalkLimitation)) {
        DeactivateSidewalk();
        return;
      }
      engine().tweens().Rotate(self, engine::Vec3(0, 0, -rotateAmountOnSideWalk), kLeanSeconds);
      p.x += sidewayWalkSpeed;
      break;
    case PlayerSideWayMoveDirection::Left:
      if (!(p.x > -sideWayWalkLimitation)) {
        DeactivateSidewalk();
        return;
      }
      engine().tweens().Rotate(self, engine::Vec3(0, 0, rotateAmountOnSideWalk), kLeanSeconds);
      p.x -= sidewayWalkSpeed;
      break;
    case PlayerSideWayMoveDirection::None:
      return;
  }
  self.setPosition(p);
  Game().tutorialManager->TutorialEnd(false);
}

void PlayerController::DeactivateSidewalk() {
  if (!isSideWayWalkBegin) return;
  currentMoveDirection = PlayerSideWayMoveDirection::None;
  isSideWayWalkBegin = false;
  engine().tweens().Rotate(transform(), engine::Vec3(0, 0, 0), kLeanSeconds);
}

engine::Routine PlayerController::Fire() {
  if (GameResources::Instance->IsPointerOverUIObject()) co_return;
  if (isOutOfAmmo || isGunProcessActive) co_return;
  // An exit hook can free the gun while its magazine is empty (a grenade thrown during the
  // reload): a shot then would spend a round it does not have and start a second reload.
  if (leftAmmoInCurrentMag <= 0) co_return;
  Game().StartGame();
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(fireAudioSource);
  isGunProcessActive = true;
  PlayState(playerAnimator, "PlayerFire");
  if (shotEffect) shotEffect->Play();

  const engine::Vec3 centre = transform().position() + transform().forward() * kShotBoxAhead;
  allCollidersInFront =
      engine().physics().OverlapBox(centre, kShotBoxHalfExtents, kNoRotation, opponentLayerMask);
  GetClosesEnemy(allCollidersInFront);
  if (closestEnemy) {
    SingleOpponent* target = closestEnemy->GetComponent<SingleOpponent>();
    if (target && target->OpponentGetHit(weaponDamage)) {
      ++totalKills;
      Display().UpdateKills(totalKills);
    }
  }
  --leftAmmoInCurrentMag;
  Display().UpdateAmmo();

  co_await engine::WaitForSeconds(shotFreq);
  if (leftAmmoInCurrentMag <= 0) {
    // The busy flag stays set: the reload takes over.
    StartCoroutine(ReloadWeapon());
  } else {
    Display().UpdateAmmo();
    isGunProcessActive = false;
  }
}

void PlayerController::GetClosesEnemy(const std::vector<engine::Ref<engine::Collider>>& allOpps) {
  closestEnemy.reset();
  if (allOpps.empty()) return;
  closesEnemyDistance = 10000;
  const engine::Vec3 own = transform().position();
  for (const engine::Ref<engine::Collider>& c : allOpps) {
    if (!c) continue;
    engine::GameObject& other = c->gameObject();
    if (&other == &gameObject()) continue;
    const engine::Vec3 at = other.transform().position();
    if (!(at.z > own.z)) continue;
    // Strictly closer: of two at the same distance the one reported first stays.
    const float d = glm::distance(at, own);
    if (!(d < closesEnemyDistance)) continue;
    closesEnemyDistance = d;
    closestEnemy = other.ref();
  }
}

engine::Routine PlayerController::ReloadWeapon() {
  isGunProcessActive = true;
  if (weaponMagsLeft <= 0) {
    isOutOfAmmo = true;
    Display().UpdateAmmo();
    isGunProcessActive = false;
    co_return;
  }
  Play(SoundTypes::ReloadWeapon);
  PlayState(playerAnimator, "PlayerReload");
  // The reload state's exit hook clears the flag: the reload lasts as long as its animation.
  while (isGunProcessActive) co_await engine::WaitForEndOfFrame{};
  --weaponMagsLeft;
  leftAmmoInCurrentMag = bulletCountInSingleMag;
  Display().UpdateAmmo();
  isGunProcessActive = false;
}

void PlayerController::RearrengePlayerDamage() { weaponDamage = StoredDamage(SelectedWeapon()); }

void PlayerController::SpawnNewAmmoPackForPlayer() {
  if (spawnAmmoCoroutine.IsEmpty()) spawnAmmoCoroutine = StartCoroutine(SpawnAmmoCoroutine());
}

engine::Routine PlayerController::SpawnAmmoCoroutine() {
  co_await engine::WaitForSeconds(kAmmoPackPeriod);
  for (;;) {
    // Neither the round's state nor death is asked: a dry gun gets packs for as long as it lasts.
    if (weaponMagsLeft <= 0 && leftAmmoInCurrentMag <= kAmmoPackBelowRounds) {
      if (const engine::TemplateRef& pack = GameResources::Instance->ammoPackPrefab) {
        const engine::Vec3 at = transform().position() + transform().forward() * kAmmoPackAhead;
        engine().scene().Instantiate(*pack, at, kNoRotation);
      }
    }
    co_await engine::WaitForSeconds(kAmmoPackPeriod);
  }
}

void PlayerController::GrenadeUsed() { StartCoroutine(ThrowGrenade()); }

engine::Routine PlayerController::ThrowGrenade() {
  if (isGrenadeInProgress) co_return;
  isGrenadeInProgress = true;
  PlayState(playerAnimator, "PlayerThrowGrenade");
  Play(SoundTypes::ThrowGreneade);
  co_await engine::WaitForSeconds(0.5f);

  engine::Scene& scene = engine().scene();
  if (const engine::TemplateRef& grenade = GameResources::Instance->grenade) {
    engine::GameObject& thrown = scene.Instantiate(*grenade, transform().position(), kNoRotation);
    createdGrenade = thrown.ref();
    if (auto* body = thrown.GetComponentInChildren<engine::Rigidbody>())
      body->velocity = transform().forward() * kGrenadeThrowSpeed + kGrenadeLift;
  }
  co_await engine::WaitForSeconds(1);

  // Where the player is now, not where the grenade went.
  const engine::Vec3 blast = transform().position() + transform().forward() * kExplosionAhead;
  if (const engine::TemplateRef& explosion = GameResources::Instance->explosion)
    createdGrenadeExplosion = scene.Instantiate(*explosion, blast, kNoRotation).ref();
  allCollidersInFront =
      engine().physics().OverlapBox(blast, kExplosionHalfExtents, kNoRotation, opponentLayerMask);
  Play(SoundTypes::Explosion);
  for (const engine::Ref<engine::Collider>& c : allCollidersInFront) {
    if (c) {
      if (auto* opponent = c->gameObject().GetComponent<SingleOpponent>())
        opponent->OpponentGetHit(kExplosionDamage);
    }
    // Every collider reported counts, whatever the hit returned.
    ++totalKills;
    Display().UpdateKills(totalKills);
  }
  co_await engine::WaitForSeconds(0.5f);
  isGrenadeInProgress = false;
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  if (!Playing()) return;
  engine::GameObject& body = other.gameObject();
  if (body.tag == "Ammo") {
    body.Destroy();
    const bool wasOutOfAmmo = isOutOfAmmo;
    ++weaponMagsLeft;
    if (wasOutOfAmmo) {
      StartCoroutine(ReloadWeapon());
    } else {
      Display().UpdateAmmo();
    }
    isOutOfAmmo = false;
  } else if (body.tag == "Opponent") {
    if (auto* opponent = body.GetComponent<SingleOpponent>()) opponent->OpponentAttacked();
    PlayerGetHit(body.ref());
  } else if (body.tag == "FinishLine") {
    engine().log().Write("GameWon");
    PlayState(playerAnimator, "PlayerIdle");
    Game().Gamewon();
  }
}

void PlayerController::PlayerGetHit(engine::Ref<engine::GameObject>) {
  if (isDead) return;
  Game().PlayerDead();
  PlayState(playerAnimator, "PlayerIdle");
  if (SoundManager::Instance && SoundManager::Instance->walking)
    SoundManager::Instance->walking->Stop();
  isDead = true;
  Play(SoundTypes::PlayerDead);
  if (weaponParent) weaponParent->SetActive(false);
  if (playercol) playercol->enabled = false;
  StartCoroutine(PlayerDeathEffect());
}

engine::Routine PlayerController::PlayerDeathEffect() {
  engine::Tweens& tweens = engine().tweens();
  tweens.MoveY(transform(), kDeathHeight, kDeathSeconds);
  // Also takes away any lean left from steering.
  tweens.LocalRotate(transform(), kDeathTilt, kDeathSeconds);
  co_await engine::WaitForEndOfFrame{};
}

}  // namespace horde
