// The weapon shop: tiles in catalogue order, the detail view, every row of the use/purchase
// button, the damage upgrade, the gold shake and the price pulse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/models/weapon_models.h"
#include "tests/ui/screens_fixture.h"
#include "ui/UISingleWeapon.h"

namespace {

using horde::Weapon;
using horde::testing::ScreensGame;

Weapon Gun(const std::string& style, int magazine, float damage, float upgrade, int price,
           int unlock) {
  Weapon w;
  w.weaponPrefab = content::WeaponTemplate(style);
  w.weaponImage = content::FindSprite("weapon_" + style + "_small");
  w.weaponImageBIG = content::FindSprite("weapon_" + style + "_big");
  w.bulletNumberInSingleMug = magazine;
  w.damage = damage;
  w.damageOnUpgrade = upgrade;
  w.shotFreq = 0.2f;
  w.weaponPrice = price;
  w.roundToUnlockLevel = unlock;
  return w;
}

// The shop's catalogue; the stored round is 1, so the shotgun is locked.
constexpr int kPistol = 0;   // free, equipped at the start
constexpr int kSmg = 1;      // for sale, a fractional upgrade
constexpr int kShotgun = 2;  // for sale, unlocks at stored round 4
constexpr int kRifle = 3;    // for sale, owned in the tests that say so

std::vector<Weapon> Catalogue() {
  return {Gun("pistol", 12, 2, 1, 0, 0), Gun("smg", 30, 10.5f, 2.5f, 90, 0),
          Gun("shotgun", 8, 9, 3, 180, 4), Gun("rifle", 25, 4, 2, 120, 0)};
}

class Shop : public testing::Test {
 protected:
  Shop() {
    s.g.resources->weapons.weapons = Catalogue();
    s.Step();
  }
  horde::WeaponsPanel& P() { return s.shop(); }
  horde::PlayerprefsManager& Store() { return s.progress(); }
  const std::vector<std::string>& Log() { return s.engine().log().lines(); }
  std::vector<std::string> LogSince(std::size_t mark) {
    return {Log().begin() + static_cast<std::ptrdiff_t>(mark), Log().end()};
  }
  // Opens the shop and shows one weapon.
  void Show(int weaponID) {
    s.menu().WeaponsPanelPressed();
    P().SingleWeaponButtonPressed(weaponID);
  }
  int TileCount() { return P().weaponsParent->transform().childCount(); }
  horde::UISingleWeapon& Tile(int i) {
    return *P().weaponsParent->transform()
                .GetChild(i)
                .gameObject()
                .GetComponent<horde::UISingleWeapon>();
  }

  ScreensGame s;
};

TEST_F(Shop, TilesFollowTheCatalogueAndTappingOneShowsItsDetails) {
  s.menu().WeaponsPanelPressed();
  ASSERT_EQ(TileCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Tile(i).weaponID, i);
    EXPECT_EQ(Tile(i).weaponImage->sprite, Catalogue()[static_cast<std::size_t>(i)].weaponImage);
  }
  EXPECT_EQ(P().weaponImage->sprite, Catalogue()[kPistol].weaponImageBIG)
      << "opens on the equipped";

  s.RunSeconds(1.1f);  // slid in and the tiles laid out
  s.Press(*Tile(kShotgun).thisButton);
  EXPECT_EQ(P().weaponImage->sprite, Catalogue()[kShotgun].weaponImageBIG);

  // Reopening rebuilds: the old tiles are gone by the next frame.
  s.menu().WeaponsPanelPressed();
  s.Step();
  EXPECT_EQ(TileCount(), 4);
  EXPECT_EQ(P().weaponImage->sprite, Catalogue()[kPistol].weaponImageBIG);
}

TEST_F(Shop, TwoIdenticalRecordsShareTheFirstOnesId) {
  s.g.resources->weapons.weapons.push_back(Catalogue()[kSmg]);
  s.menu().WeaponsPanelPressed();
  ASSERT_EQ(TileCount(), 5);
  EXPECT_EQ(Tile(1).weaponID, kSmg);
  EXPECT_EQ(Tile(4).weaponID, kSmg);
}

TEST_F(Shop, DetailViewTextsAndButtons) {
  struct Case {
    int weapon;
    const char *damage, *amount, *select;
    bool use;
    const char* price;  // shown on the purchase button
  };
  // Upgraded earlier by 2 (the rifle's upgrade size): 10.5 + 2.
  Store().IncreaseExtraWeaponDamage(std::to_string(kSmg), Catalogue()[kRifle]);
  Store().PurhcaseWeapon(std::to_string(kRifle));
  for (Case c : {Case{kPistol, "2", "+ 1", "Selected", true, nullptr},
                 Case{kSmg, "12.5", "+ 2.5", "Select", false, "90"},
                 Case{kShotgun, "9", "+ 3", "Round 5", false, "180"},
                 Case{kRifle, "4", "+ 2", "Select", true, nullptr}}) {
    Show(c.weapon);
    EXPECT_EQ(P().weaponDamage->text, c.damage) << c.weapon;
    EXPECT_EQ(P().increaseDamageAmountText->text, c.amount) << c.weapon;
    EXPECT_EQ(P().selectButtonText->text, c.select) << c.weapon;
    EXPECT_EQ(P().useButton->activeSelf(), c.use) << c.weapon;
    EXPECT_EQ(P().purchaseButton->activeSelf(), !c.use) << c.weapon;
    if (c.price) {
      EXPECT_EQ(P().weaponPriceText->text, c.price) << c.weapon;
    }
  }
  EXPECT_EQ(P().increaseDamagePriceText->text, "75");
}

struct SelectCase {
  const char* name;
  int shown;
  int gold;
  int equippedBefore;
  std::vector<std::string> log;
  int equippedAfter;
  int goldAfter;
  bool purchased;
  int clicks;
  const char* selectText;
};

class SelectButton : public Shop, public testing::WithParamInterface<SelectCase> {};

TEST_P(SelectButton, EquipsBuysOrRefusesAndAlwaysReEquips) {
  const SelectCase& c = GetParam();
  Store().PurhcaseWeapon(std::to_string(kRifle));
  Store().SelectedWeapon(c.equippedBefore);
  Store().PlayerGold(c.gold);
  s.g.player->InitPlayer();
  Show(c.shown);
  s.g.player->leftAmmoInCurrentMag = 0;  // re-equipping fills the magazine again
  const std::size_t mark = Log().size();
  s.g.ClearSounds();

  P().SelectButtonPressed();

  EXPECT_EQ(LogSince(mark), c.log);
  EXPECT_EQ(Store().SelectedWeapon(), c.equippedAfter);
  EXPECT_EQ(Store().PlayerGold(), c.goldAfter);
  EXPECT_EQ(Store().IsWeaponPurchased(std::to_string(c.shown)), c.purchased);
  EXPECT_EQ(s.Clicks(), c.clicks);
  EXPECT_EQ(P().selectButtonText->text, c.selectText);
  const int magazine =
      Catalogue()[static_cast<std::size_t>(c.equippedAfter)].bulletNumberInSingleMug;
  EXPECT_EQ(s.g.player->bulletCountInSingleMag, magazine);
  EXPECT_EQ(s.g.player->leftAmmoInCurrentMag, magazine);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SelectButton,
    testing::Values(SelectCase{"LockedOnlyLogsItsStoredUnlockRound",
                               kShotgun,
                               1000,
                               kPistol,
                               {"Required Round To Unlock this weapon: 4"},
                               kPistol,
                               1000,
                               false,
                               1,
                               "Round 5"},
                    SelectCase{"FreeIsUsableAnytime",
                               kPistol,
                               0,
                               kRifle,
                               {"Free Weapon. Can be used anytime"},
                               kPistol,
                               0,
                               false,
                               2,
                               "Selected"},
                    SelectCase{"FreeAlreadyEquippedIsWrittenAgain",
                               kPistol,
                               0,
                               kPistol,
                               {"Free Weapon. Can be used anytime"},
                               kPistol,
                               0,
                               false,
                               2,
                               "Selected"},
                    SelectCase{
                        "OwnedIsEquipped", kRifle, 0, kPistol, {}, kRifle, 0, true, 2, "Selected"},
                    SelectCase{"OneGoldShortIsRefused",
                               kSmg,
                               89,
                               kPistol,
                               {"Not enough Gold"},
                               kPistol,
                               89,
                               false,
                               1,
                               "Select"},
                    SelectCase{"ExactGoldBuysAndEquips",
                               kSmg,
                               90,
                               kPistol,
                               {"We Have enought gold. We are puchasing weapon"},
                               kSmg,
                               0,
                               true,
                               2,
                               "Selected"}),
    [](const testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

TEST_F(Shop, PurchaseShowsTheNewGoldAndTheUseButton) {
  Store().PlayerGold(100);
  Show(kSmg);
  P().SelectButtonPressed();
  EXPECT_EQ(P().playerGold->text, "10");
  EXPECT_TRUE(P().useButton->activeSelf());
  EXPECT_FALSE(P().purchaseButton->activeSelf());
}

TEST_F(Shop, TooLittleGoldShakesTheGoldAndWritesNothing) {
  struct Case {
    bool upgrade;
    int gold;
  };
  for (Case c : {Case{true, 74}, Case{false, 89}}) {
    Store().PlayerGold(c.gold);
    Show(kSmg);
    const std::size_t mark = Log().size();
    if (c.upgrade) {
      P().IncreaseDamageButtonPressed();
    } else {
      P().SelectButtonPressed();
    }
    EXPECT_EQ(LogSince(mark), std::vector<std::string>{"Not enough Gold"});
    EXPECT_EQ(Store().PlayerGold(), c.gold);
    EXPECT_EQ(Store().GetExtraWeaponDamage(std::to_string(kSmg)), 0);
    float largest = 0;
    for (int i = 0; i < 25; ++i) {
      s.Step();
      largest = std::max(largest, std::abs(P().playerGold->transform().localScale.x - 1));
    }
    EXPECT_GT(largest, 0.05f) << "the gold read-out shook";
    EXPECT_LE(largest, 0.2f);
    s.Step(5);
    EXPECT_FLOAT_EQ(P().playerGold->transform().localScale.x, 1) << "and came back to rest";
  }
}

TEST_F(Shop, UpgradeWithExactGoldCountsForItsWeaponOnceEquipped) {
  Store().PlayerGold(75);
  Show(kSmg);  // neither owned nor equipped
  const float damageBefore = s.g.player->weaponDamage;
  P().IncreaseDamageButtonPressed();
  EXPECT_EQ(Store().PlayerGold(), 0);
  EXPECT_EQ(Store().GetExtraWeaponDamage(std::to_string(kSmg)), 2) << "2.5 is stored as 2";
  EXPECT_EQ(P().weaponDamage->text, "12.5");
  EXPECT_EQ(P().playerGold->text, "0");
  EXPECT_EQ(P().increaseDamageAmountText->text, "+ 2.5");
  EXPECT_EQ(s.g.player->weaponDamage, damageBefore) << "the pistol is still in hand";

  Store().PlayerGold(90);
  P().SelectButtonPressed();
  EXPECT_FLOAT_EQ(s.g.player->weaponDamage, 12.5f);
}

TEST_F(Shop, UpgradeOfTheEquippedWeaponTakesEffectAtOnce) {
  Store().PlayerGold(150);
  Show(kPistol);
  P().IncreaseDamageButtonPressed();
  P().IncreaseDamageButtonPressed();
  EXPECT_EQ(Store().PlayerGold(), 0);
  EXPECT_FLOAT_EQ(s.g.player->weaponDamage, 4);
  EXPECT_EQ(P().weaponDamage->text, "4");
}

TEST_F(Shop, PricePulsesWhileAffordableAndStaysWhereItWasStopped) {
  engine::Transform& price = P().increaseDamagePriceText->transform();
  Store().PlayerGold(75);
  s.menu().WeaponsPanelPressed();
  s.RunSeconds(0.26f);
  const float stopped = price.localScale.x;
  EXPECT_GT(stopped, 1.05f);
  EXPECT_LT(stopped, 1.25f);

  Store().PlayerGold(10);
  s.menu().WeaponsPanelPressed();
  s.RunSeconds(1);
  EXPECT_FLOAT_EQ(price.localScale.x, stopped);
}

// The upgrade, purchase and use controls as the player touches them on the shop's screen.
TEST_F(Shop, TheShopsButtonsOnScreenUpgradeBuyAndEquip) {
  const content::MainMenuRefs& ui = s.screens.mainMenu;
  Store().PlayerGold(300);
  s.RunSeconds(3);  // the menu's intro is over
  s.menu().WeaponsPanelPressed();
  s.RunSeconds(1.1f);  // the shop has slid in
  P().SingleWeaponButtonPressed(kRifle);

  s.Press(*ui.upgradeButton);
  EXPECT_EQ(Store().GetExtraWeaponDamage(std::to_string(kRifle)), 2);
  EXPECT_EQ(Store().PlayerGold(), 225);

  s.Press(*ui.purchaseButton);
  EXPECT_TRUE(Store().IsWeaponPurchased(std::to_string(kRifle)));
  EXPECT_EQ(Store().SelectedWeapon(), kRifle);
  EXPECT_EQ(Store().PlayerGold(), 105);

  P().SingleWeaponButtonPressed(kPistol);
  s.Press(*ui.useButton);
  EXPECT_EQ(Store().SelectedWeapon(), kPistol);
  EXPECT_EQ(P().selectButtonText->text, "Selected");
}

TEST_F(Shop, ExitClicksTwiceAndSlidesTheShopAway) {
  s.menu().WeaponsPanelPressed();
  s.RunSeconds(1.1f);
  s.g.ClearSounds();
  P().ExitButtonPressed();
  EXPECT_EQ(s.Clicks(), 2);
  s.RunSeconds(1.1f);
  EXPECT_GT(s.menu().weaponsPanel->anchoredPosition.y, 960);
}

}  // namespace
