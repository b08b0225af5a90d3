// The shop tiles' lock and equipped frame: which tiles show them, the dimmed locked picture,
// and that both follow the stored round and the equipped weapon while the shop is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/models/weapon_models.h"
#include "tests/ui/screens_fixture.h"
#include "ui/UISingleWeapon.h"
#include "ui/WeaponTileBadges.h"

namespace {

using horde::Weapon;
using horde::testing::ScreensGame;

Weapon Gun(const std::string& style, int price, int unlock) {
  Weapon w;
  w.weaponPrefab = content::WeaponTemplate(style);
  w.weaponImage = content::FindSprite("weapon_" + style + "_small");
  w.weaponImageBIG = content::FindSprite("weapon_" + style + "_big");
  w.bulletNumberInSingleMug = 10;
  w.damage = 1;
  w.damageOnUpgrade = 1;
  w.shotFreq = 0.2f;
  w.weaponPrice = price;
  w.roundToUnlockLevel = unlock;
  return w;
}

// The stored round is 1; the equipped weapon is not the first, so a frame on the first tile
// cannot pass for the frame on the equipped one.
constexpr int kSmg = 0;      // free, opens exactly at the stored round
constexpr int kPistol = 1;   // free, equipped at the start
constexpr int kShotgun = 2;  // for sale, opens at round 2
constexpr int kRifle = 3;    // for sale, opens at round 6

class TileBadges : public testing::Test {
 protected:
  TileBadges() : s(horde::testing::FixtureOptions{.selectedWeapon = kPistol}) {
    s.g.resources->weapons.weapons = {Gun("smg", 0, 1), Gun("pistol", 0, 0), Gun("shotgun", 180, 2),
                                      Gun("rifle", 120, 6)};
    s.Step();
    s.menu().WeaponsPanelPressed();
    s.RunSeconds(1.1f);  // slid in and laid out
  }
  horde::UISingleWeapon& Tile(int i) {
    return *s.shop()
                .weaponsParent->transform()
                .GetChild(i)
                .gameObject()
                .GetComponent<horde::UISingleWeapon>();
  }
  horde::WeaponTileBadges& Badges(int i) {
    return *Tile(i).GetComponent<horde::WeaponTileBadges>();
  }
  bool LockShown(int i) { return Badges(i).lockBadge->activeInHierarchy(); }
  bool FrameShown(int i) { return Badges(i).highlightFrame->activeInHierarchy(); }
  std::vector<int> Framed() {
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i)
      if (FrameShown(i)) ids.push_back(i);
    return ids;
  }

  ScreensGame s;
};

TEST_F(TileBadges, LockedTilesShowTheLockAndTheOpeningRoundOverADimmedPicture) {
  struct Case {
    int weapon;
    bool locked;
    const char* caption;
  };
  for (Case c : {Case{kPistol, false, nullptr}, Case{kSmg, false, nullptr},
                 Case{kShotgun, true, "Round 3"}, Case{kRifle, true, "Round 7"}}) {
    EXPECT_EQ(LockShown(c.weapon), c.locked) << c.weapon;
    const float alpha = Tile(c.weapon).weaponImage->color.a;
    if (c.locked) {
      EXPECT_EQ(Badges(c.weapon).lockRoundText->text, c.caption) << c.weapon;
      EXPECT_LT(alpha, 0.8f) << c.weapon;
    } else {
      EXPECT_EQ(alpha, 1.0f) << c.weapon;
    }
  }
}

TEST_F(TileBadges, ReachingTheRoundLiftsTheLockOnTheNextFrame) {
  s.progress().CurrentRound(2);
  s.Step();
  EXPECT_FALSE(LockShown(kShotgun));
  EXPECT_EQ(Tile(kShotgun).weaponImage->color.a, 1.0f);
  EXPECT_TRUE(LockShown(kRifle));
}

TEST_F(TileBadges, TheLockedTileStillTakesTheTap) {
  const engine::Rect lock = Badges(kRifle).lockRoundText->screenRect();
  const std::vector<std::string> hits =
      s.HitsAt({lock.x + lock.width * 0.5f, lock.y + lock.height * 0.5f});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front(), Tile(kRifle).gameObject().name);

  s.Press(*Tile(kRifle).thisButton);
  EXPECT_EQ(s.shop().weaponImage->sprite, s.g.resources->weapons.weapons[kRifle].weaponImageBIG);
}

TEST_F(TileBadges, TheFrameFollowsTheEquippedWeapon) {
  EXPECT_EQ(Framed(), std::vector<int>{kPistol});

  s.shop().SingleWeaponButtonPressed(kSmg);
  s.Step();
  EXPECT_EQ(Framed(), std::vector<int>{kPistol}) << "showing a weapon does not equip it";

  s.shop().SelectButtonPressed();
  s.Step();
  EXPECT_EQ(Framed(), std::vector<int>{kSmg});

  // A locked weapon is refused: the frame stays.
  s.shop().SingleWeaponButtonPressed(kRifle);
  s.shop().SelectButtonPressed();
  s.Step();
  EXPECT_EQ(Framed(), std::vector<int>{kSmg});
}

}  // namespace
