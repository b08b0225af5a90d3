// Firing: the checks before a shot, the target in the box ahead, magazines and reloads, the
// ammunition packs, equipping and the damage after an upgrade.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/models/weapon_models.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::Touch;
using engine::Vec2;
using engine::Vec3;
using horde::GameState;
using horde::GunType;
using horde::SingleOpponent;
using horde::testing::FixtureOptions;
using horde::testing::GameFixture;

const Vec2 L = GameFixture::LeftHalf();
const Vec2 R = GameFixture::RightHalf();

Touch B(int f, Vec2 at) { return GameFixture::Began(f, at); }
Touch S(int f, Vec2 at) { return GameFixture::Stationary(f, at); }

class Firing : public testing::Test {
 protected:
  explicit Firing(std::int32_t weapon = GameFixture::kRifle) : g(Options(weapon)) { g.Step(); }
  static FixtureOptions Options(std::int32_t weapon) {
    FixtureOptions o;
    o.selectedWeapon = weapon;
    return o;
  }
  Vec3 Ahead(float x, float dz) {
    const Vec3 p = g.player->transform().position();
    return {p.x + x, 0, p.z + dz};
  }
  // A tap on the right half: down this frame, nothing the next.
  void Tap(Vec2 at = R, int finger = 0) {
    g.Frame({B(finger, at)});
    g.Frame({});
  }
  int Shots() { return g.Played("shot_rifle"); }
  GameFixture g;
};

TEST_F(Firing, TheFirstShotStartsTheRoundAndSpendsARound) {
  ASSERT_EQ(g.game->gameState, GameState::Start);
  g.Frame({B(0, R)});
  EXPECT_EQ(g.game->gameState, GameState::Playing);
  EXPECT_EQ(Shots(), 1);
  EXPECT_TRUE(g.player->isGunProcessActive);
  EXPECT_TRUE(g.player->shotEffect->isPlaying());
  EXPECT_EQ(g.player->leftAmmoInCurrentMag, 4);
  EXPECT_EQ(g.AmmoText(), "4/5");
  // The walking sound of the started round.
  EXPECT_EQ(g.Played("footsteps"), 1);
}

TEST_F(Firing, AShotRestartsTheRecoilFromItsBeginning) {
  g.game->gameState = GameState::Playing;
  g.Frames(3, {});
  g.Frame({B(0, R)});
  EXPECT_EQ(g.player->playerAnimator->CurrentStateName(), "PlayerFire");
  EXPECT_LT(g.player->playerAnimator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST_F(Firing, ABusyOrEmptyGunFiresNothingAndDoesNotStartTheRound) {
  g.player->isOutOfAmmo = true;
  Tap();
  EXPECT_EQ(g.game->gameState, GameState::Start);
  EXPECT_EQ(Shots(), 0);
  EXPECT_EQ(g.player->leftAmmoInCurrentMag, 5);

  g.player->isOutOfAmmo = false;
  g.player->isGunProcessActive = true;
  Tap();
  EXPECT_EQ(g.game->gameState, GameState::Start);
  EXPECT_EQ(Shots(), 0);

  g.player->isGunProcessActive = false;
  Tap();
  EXPECT_EQ(Shots(), 1);
  // A second tap within the shot period finds the gun busy.
  Tap();
  EXPECT_EQ(Shots(), 1);
  EXPECT_EQ(g.player->leftAmmoInCurrentMag, 4);
}

TEST_F(Firing, OnlyTheFirstTouchIsTestedAgainstTheInterface) {
  // A panel on the left where the first finger rests.
  g.AddTouchBlocker({0, 0, 200, 960});
  const Vec2 onPanel(100, 500);
  g.Frame({B(0, onPanel)});
  g.Frame({S(0, onPanel), B(1, R)});
  EXPECT_EQ(Shots(), 0);
  g.Frame({});

  // A panel on the right under the second finger does not keep it from firing.
  g.AddTouchBlocker({400, 0, 80, 960});
  const Vec2 onRightPanel(440, 500);
  const Vec2 freeLeft(220, 500);
  g.Frame({B(2, freeLeft)});
  g.Frame({S(2, freeLeft), B(3, onRightPanel)});
  EXPECT_EQ(Shots(), 1);
  EXPECT_EQ(g.game->gameState, GameState::Playing);
}

TEST_F(Firing, ATieGoesToTheColliderReportedFirst) {
  SingleOpponent& first = g.AddOpponent(Ahead(0.2f, 5));
  SingleOpponent& second = g.AddOpponent(Ahead(-0.2f, 5));
  Tap();
  EXPECT_TRUE(first.isDead);
  EXPECT_FALSE(second.isDead);
  EXPECT_EQ(g.KillsText(), "1");
}

TEST_F(Firing, TheClosestIsHitWhereverItWasReported) {
  SingleOpponent& far = g.AddOpponent(Ahead(0, 8));
  SingleOpponent& near = g.AddOpponent(Ahead(0.3f, 3));
  Tap();
  EXPECT_TRUE(near.isDead);
  EXPECT_FALSE(far.isDead);
}

TEST_F(Firing, OnlyOpponentsInTheBoxAndStrictlyAheadAreTargeted) {
  // Level with the player (its collider reaches into the box), to the side, and beyond 10.
  SingleOpponent& level = g.AddOpponent(Ahead(0, 0));
  SingleOpponent& aside = g.AddOpponent(Ahead(0.7f, 4));
  SingleOpponent& beyond = g.AddOpponent(Ahead(0, 10.3f));
  Tap();
  EXPECT_EQ(Shots(), 1);
  EXPECT_EQ(g.player->leftAmmoInCurrentMag, 4);
  EXPECT_FALSE(level.isDead);
  EXPECT_FALSE(aside.isDead);
  EXPECT_FALSE(beyond.isDead);
  EXPECT_EQ(g.KillsText(), "0");
}

TEST_F(Firing, AWoundCountsNoKillAndTheDeadAreNotChosenAgain) {
  SingleOpponent& near = g.AddOpponent(Ahead(0, 2), 2);
  SingleOpponent& far = g.AddOpponent(Ahead(0, 6), 1);
  Tap();
  EXPECT_FALSE(near.isDead);
  EXPECT_EQ(g.KillsText(), "0");
  g.RunSeconds(0.15f);
  Tap();
  EXPECT_TRUE(near.isDead);
  g.RunSeconds(0.15f);
  Tap();
  EXPECT_TRUE(far.isDead);
  EXPECT_EQ(g.KillsText(), "2");
}

TEST_F(Firing, AnAutoWeaponKeepsFiringAtItsOwnPaceAndReloadsItsSpare) {
  // Held down through the whole magazine and the reload: the loaded count never goes below 0
  // and no shot is fired while reloading.
  g.Frame({B(0, R)});
  int lowest = g.player->leftAmmoInCurrentMag;
  int frames = 0;
  while (g.player->weaponMagsLeft == 1 && frames < 200) {
    g.Frame({S(0, R)});
    lowest = std::min(lowest, g.player->leftAmmoInCurrentMag);
    ++frames;
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(Shots(), 5);
  EXPECT_EQ(g.Played("reload"), 1);
  // A shot every 0.1 s, then the 1.2 s reload animation.
  const float seconds = static_cast<float>(frames) * GameFixture::kFrameTime;
  EXPECT_GT(seconds, 1.5f);
  EXPECT_LT(seconds, 2.0f);
  EXPECT_EQ(g.player->weaponMagsLeft, 0);
  EXPECT_EQ(g.player->leftAmmoInCurrentMag, 5);
  EXPECT_FALSE(g.player->isGunProcessActive);
  EXPECT_EQ(g.AmmoText(), "5/0");
  g.Frames(2, {S(0, R)});
  EXPECT_EQ(Shots(), 6);
}

TEST_F(Firing, TheLastRoundWithoutASpareEmptiesTheGunUntilAPackIsPickedUp) {
  g.player->weaponMagsLeft = 0;
  g.player->leftAmmoInCurrentMag = 1;
  Tap();
  EXPECT_EQ(Shots(), 1);
  g.RunSeconds(0.15f);
  // The reload found no spare: Empty, and nothing fires.
  EXPECT_TRUE(g.player->isOutOfAmmo);
  EXPECT_FALSE(g.player->isGunProcessActive);
  EXPECT_EQ(g.Played("reload"), 0);
  EXPECT_EQ(g.AmmoText(), "0/0");
  Tap();
  EXPECT_EQ(Shots(), 1);
  EXPECT_EQ(g.player->leftAmmoInCurrentMag, 0);

  // Packs come ahead every 2 s; the player runs into one and the reload starts at once.
  const bool pickedUp = g.headless.RunUntil([&] { return !g.player->isOutOfAmmo; }, 600);
  ASSERT_TRUE(pickedUp);
  EXPECT_EQ(g.player->weaponMagsLeft, 1);
  EXPECT_TRUE(g.player->isGunProcessActive);
  EXPECT_EQ(g.player->playerAnimator->CurrentStateName(), "PlayerReload");
  EXPECT_EQ(g.Played("reload"), 1);
  g.headless.RunUntil([&] { return !g.player->isGunProcessActive; }, 100);
  EXPECT_EQ(g.player->weaponMagsLeft, 0);
  EXPECT_EQ(g.player->leftAmmoInCurrentMag, 5);
  EXPECT_EQ(g.AmmoText(), "5/0");
  Tap();
  EXPECT_EQ(Shots(), 2);
}

int Packs(GameFixture& g) {
  int n = 0;
  for (engine::GameObject* root : g.engine.scene().Roots())
    if (root->tag == "Ammo" && !root->destroyRequested()) ++n;
  return n;
}

TEST_F(Firing, OnePackRoutineDropsAPackTenAheadEveryTwoSecondsWhileTheGunRunsDry) {
  // Still in Start: the routine asks neither the state nor death.
  g.player->weaponMagsLeft = 0;
  g.player->leftAmmoInCurrentMag = 5;
  g.player->SpawnNewAmmoPackForPlayer();  // already running: no second routine
  g.RunSeconds(2.1f);
  EXPECT_EQ(Packs(g), 0);  // 5 rounds loaded is still plenty
  g.player->leftAmmoInCurrentMag = 4;
  g.RunSeconds(2.0f);
  ASSERT_EQ(Packs(g), 1);
  g.RunSeconds(2.0f);
  EXPECT_EQ(Packs(g), 2);
  for (engine::GameObject* root : g.engine.scene().Roots()) {
    if (root->tag == "Ammo") {
      EXPECT_NEAR(root->transform().position().z, g.player->transform().position().z + 10, 1e-4);
    }
  }
  g.player->weaponMagsLeft = 1;
  g.RunSeconds(2.0f);
  EXPECT_EQ(Packs(g), 2);
}

TEST(Equipping, TheSelectedWeaponIsEquippedWithItsStoredExtraDamage) {
  GameFixture g;
  g.progress->IncreaseExtraWeaponDamage("0", g.resources->weapons.weapons[0]);
  g.progress->IncreaseExtraWeaponDamage("1", g.resources->weapons.weapons[1]);
  g.progress->IncreaseExtraWeaponDamage("1", g.resources->weapons.weapons[1]);
  g.Step();
  horde::PlayerController& p = *g.player;
  EXPECT_EQ(p.weaponDamage, 2);  // 1 + 1 upgrade
  EXPECT_EQ(p.gunType, GunType::Auto);
  EXPECT_FLOAT_EQ(p.shotFreq, 0.1f);
  EXPECT_EQ(p.bulletCountInSingleMag, 5);
  EXPECT_EQ(p.leftAmmoInCurrentMag, 5);
  EXPECT_EQ(p.weaponMagsLeft, 1);
  EXPECT_EQ(g.AmmoText(), "5/5");
  engine::Transform& holder = p.weaponParent->transform();
  ASSERT_EQ(holder.childCount(), 1);
  engine::GameObject& model = holder.GetChild(0).gameObject();
  EXPECT_EQ(p.fireAudioSource.get(), model.GetComponent<engine::AudioSource>());
  EXPECT_EQ(p.fireAudioSource->clip->name, "shot_rifle");
  EXPECT_EQ(p.playerAnimator.get(),
            model.transform().GetChild(0).gameObject().GetComponent<engine::Animator>());
  EXPECT_EQ(p.shotEffect.get(),
            model.transform().GetChild(1).gameObject().GetComponent<engine::ParticleSystem>());

  // The shop selects the pistol: a new model, a full magazine of it and one spare again; the
  // gun's flags are left as they were.
  g.Frame({GameFixture::Began(0, GameFixture::RightHalf())});
  p.weaponMagsLeft = 0;
  p.isOutOfAmmo = true;
  g.progress->SelectedWeapon(GameFixture::kPistol);
  p.InitPlayer();
  g.Step();
  ASSERT_EQ(holder.childCount(), 1);
  EXPECT_EQ(p.fireAudioSource->clip->name, "shot_pistol");
  EXPECT_EQ(p.weaponDamage, 4);  // 2 + 2 upgrades
  EXPECT_EQ(p.gunType, GunType::Pistol);
  EXPECT_EQ(p.leftAmmoInCurrentMag, 3);
  EXPECT_EQ(p.weaponMagsLeft, 1);
  EXPECT_TRUE(p.isOutOfAmmo);
  EXPECT_TRUE(p.isGunProcessActive);
}

TEST(Equipping, AnUpgradeChangesOnlyTheDamage) {
  GameFixture g;
  g.Step();
  g.player->leftAmmoInCurrentMag = 2;
  g.progress->IncreaseExtraWeaponDamage("0", g.resources->weapons.weapons[0]);
  EXPECT_EQ(g.player->weaponDamage, 1);
  g.player->RearrengePlayerDamage();
  EXPECT_EQ(g.player->weaponDamage, 2);
  EXPECT_EQ(g.player->leftAmmoInCurrentMag, 2);
  EXPECT_EQ(g.player->weaponMagsLeft, 1);
}

class PistolFiring : public Firing {
 protected:
  PistolFiring() : Firing(GameFixture::kPistol) {}
};

TEST_F(PistolFiring, APistolFiresOncePerTapAtMostOncePerPeriod) {
  g.Frame({B(0, R)});
  g.Frames(30, {S(0, R)});
  EXPECT_EQ(g.Played("shot_pistol"), 1);
  g.Frame({});
  Tap();
  EXPECT_EQ(g.Played("shot_pistol"), 2);
  Tap();  // within 0.25 s of the last
  EXPECT_EQ(g.Played("shot_pistol"), 2);
}

}  // namespace
