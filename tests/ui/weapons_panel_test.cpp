// The weapon shop: tiles in catalogue order, the detail view, every row of the use/purchase
// button, the damage upgrade, the gold shake and the price pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/models/weapon_models.h"
#include "tests/ui/screens_fixture.h"
#include "ui/ShopTilePager.h"
#include "ui/UISingleWeapon.h"
#include "ui/WeaponTileBadges.h"

namespace {

using horde::Weapon;
using horde::testing::ScreensGame;

// The short tile picture and the big detail picture are looked up by the style name, so a style
// must be one that the art and the weapon models know. The unlock value is a stored round, which
// the shop's captions show one higher: 4 reads as "Round 5".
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

// The shop's catalogue; the stored round is 1, so the shotgun is locked. The equipped weapon is
// not the first, so opening on the equipped one cannot pass for opening on the first.
constexpr int kSmg = 0;      // for sale, a fractional upgrade
constexpr int kPistol = 1;   // free, equipped at the start
constexpr int kShotgun = 2;  // for sale, unlocks at stored round 4
constexpr int kRifle = 3;    // for sale, owned in the tests that say so

// The position in this list is the weapon's id, so the order must match the constants above. Each
// call builds a fresh copy: tests compare against it freely while changing the live catalogue in
// the game's resources.
std::vector<Weapon> Catalogue() {
  return {Gun("smg", 30, 10.5f, 2.5f, 90, 0), Gun("pistol", 12, 2, 1, 0, 0),
          Gun("shotgun", 8, 9, 3, 180, 4), Gun("rifle", 25, 4, 2, 120, 0)};
}

// Tests drive the shop in two ways: by calling the panel's handlers directly, which needs no
// layout, or by Press, which taps the middle of an element on screen and so needs the shop slid in
// first.
class Shop : public testing::Test {
 protected:
  Shop() : s(horde::testing::FixtureOptions{.selectedWeapon = kPistol}) {
    // The catalogue is replaced before the first frame, so set-up already runs with these four
    // weapons and the equipped index 1 means this pistol.
    s.g.resources->weapons.weapons = Catalogue();
    s.Step();
  }
  horde::WeaponsPanel& P() { return s.shop(); }
  horde::PlayerprefsManager& Store() { return s.progress(); }
  const std::vector<std::string>& Log() { return s.engine().log().lines(); }
  // Copies the lines written after a mark, which is the log's size taken just before the action
  // under test. The log must not have been cleared in between, or the start would lie past the
  // end.
  std::vector<std::string> LogSince(std::size_t mark) {
    return {Log().begin() + static_cast<std::ptrdiff_t>(mark), Log().end()};
  }
  // Opens the shop and shows one weapon.
  void Show(int weaponID) {
    // The order matters: opening the shop selects the equipped weapon, so the wanted one has to be
    // chosen afterwards.
    s.menu().WeaponsPanelPressed();
    P().SingleWeaponButtonPressed(weaponID);
  }
  // Counts the children as they stand. Right after a reopening the old tiles can still be among
  // them, so step a frame before counting or indexing.
  int TileCount() { return P().weaponsParent->transform().childCount(); }
  // Finds a tile by its position under the parent, not by its weapon id; the two differ when the
  // catalogue holds identical records.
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

// A tile's id is that of the first equal record, not its own position: the copy of the smg at
// index 4 gets id 0.
TEST_F(Shop, TwoIdenticalRecordsShareTheFirstOnesId) {
  s.g.resources->weapons.weapons.push_back(Catalogue()[kSmg]);
  s.menu().WeaponsPanelPressed();
  ASSERT_EQ(TileCount(), 5);
  EXPECT_EQ(Tile(kSmg).weaponID, kSmg);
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
  // Owning the rifle gives it the use button although it has a price and is not equipped; the smg
  // below has a price too but is not owned, so it gets the purchase button.
  Store().PurhcaseWeapon(std::to_string(kRifle));
  // The smg shows 10.5 + 2 = 12.5, while its upgrade label keeps the catalogue's 2.5. The locked
  // shotgun keeps its purchase button and price, and its caption is the stored unlock round plus
  // one, 4 + 1 = 5.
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
    // A null price marks a row whose purchase button is hidden, so the price text is not compared
    // there.
    if (c.price) {
      EXPECT_EQ(P().weaponPriceText->text, c.price) << c.weapon;
    }
  }
  EXPECT_EQ(P().increaseDamagePriceText->text, "75");
}

// One press of the select button: the weapon on show, the gold and equipped weapon before it, and
// what must hold after it. The name becomes part of the test's name, so it must be unique and made
// of letters and digits.
struct SelectCase {
  const char* name;
  int shown;
  int gold;
  int equippedBefore;
  // The complete list of lines the press writes; empty means that it writes none.
  std::vector<std::string> log;
  int equippedAfter;
  int goldAfter;
  // Whether the shown weapon is recorded as bought afterwards. It stays false for a free weapon,
  // which can be equipped without a purchase record.
  bool purchased;
  // A refusal gives one click, and a press that equips gives two.
  int clicks;
  const char* selectText;
};

class SelectButton : public Shop, public testing::WithParamInterface<SelectCase> {};

// The magazine is emptied before the press and must be full afterwards even in the refused rows.
// There the old weapon is equipped again: a refused smg leaves the pistol with 12 of 12 rounds.
TEST_P(SelectButton, EquipsBuysOrRefusesAndAlwaysReEquips) {
  const SelectCase& c = GetParam();
  Store().PurhcaseWeapon(std::to_string(kRifle));
  Store().SelectedWeapon(c.equippedBefore);
  Store().PlayerGold(c.gold);
  s.g.player->InitPlayer();
  Show(c.shown);
  s.g.player->leftAmmoInCurrentMag = 0;  // re-equipping fills the magazine again
  // The mark and the cleared sounds come after Show, so that whatever opening the shop logs or
  // plays is not counted as the press's own.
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

// The rows follow the button's decisions. The locked row has 1000 gold for a price of 180, so the
// lock is what refuses it, not the money. The smg rows sit on both sides of its price of 90: 89 is
// refused, and 90 buys and leaves 0.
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

// No frame is stepped after the press, so the handler itself must refresh the read-out (100 - 90 =
// 10) and swap the buttons.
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
  // Each amount is one short of its price: 74 against the upgrade's 75, and 89 against the smg's
  // 90. Both cases share one game, so the first shake must be back at rest before the second
  // begins.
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
    // The scale swings during the shake, so one sample could catch it near 1. The largest distance
    // from 1 over 25 frames is kept instead, and it must be visible yet no more than 0.2.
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

// The extra damage is stored as a whole number, so the smg gains 2 and shows 10.5 + 2 = 12.5. An
// upgrade may be bought for a weapon that is not owned; the player's damage changes when that
// weapon is equipped, here by buying it for 90.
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

// Two upgrades at 75 use up the 150 gold and raise the pistol from 2 to 2 + 1 + 1 = 4. The
// player's damage follows without re-equipping.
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
  // Stops partway through a pulse, and the bounds make sure the scale is clearly off 1. Otherwise
  // a scale left alone could not be told from one reset to rest.
  s.RunSeconds(0.26f);
  const float stopped = price.localScale.x;
  EXPECT_GT(stopped, 1.05f);
  EXPECT_LT(stopped, 1.25f);

  // With 10 gold the upgrade at 75 is out of reach, so reopening stops the pulse and leaves the
  // scale as it was.
  Store().PlayerGold(10);
  s.menu().WeaponsPanelPressed();
  s.RunSeconds(1);
  EXPECT_FLOAT_EQ(price.localScale.x, stopped);
}

// The upgrade, purchase and use controls as the player touches them on the shop's screen.
TEST_F(Shop, TheShopsButtonsOnScreenUpgradeBuyAndEquip) {
  const content::MainMenuRefs& ui = s.screens.mainMenu;
  // The gold runs 300 - 75 for the upgrade = 225, then - 120 for the rifle = 105.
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

  // The free pistol brings up the use button, which has to be showing before it can be tapped.
  P().SingleWeaponButtonPressed(kPistol);
  s.Press(*ui.useButton);
  EXPECT_EQ(Store().SelectedWeapon(), kPistol);
  EXPECT_EQ(P().selectButtonText->text, "Selected");
}

TEST_F(Shop, ExitClicksTwiceAndSlidesTheShopAway) {
  s.menu().WeaponsPanelPressed();
  s.RunSeconds(1.1f);
  // Drops the sounds of opening. Both clicks are counted before another frame is stepped, so they
  // must come from the exit call itself.
  s.g.ClearSounds();
  P().ExitButtonPressed();
  EXPECT_EQ(s.Clicks(), 2);
  s.RunSeconds(1.1f);
  EXPECT_GT(s.menu().weaponsPanel->anchoredPosition.y, 960);
}

// Nothing is tapped between opening and upgrading, so opening must set the shown weapon's id along
// with its picture. An id left at 0 would give the upgrade to the smg, which is why its extra
// damage is checked too. The pistol goes from 2 to 3.
TEST_F(Shop, OpeningShowsTheEquippedWeaponAndItsUpgradeIsTheOneBought) {
  Store().PlayerGold(75);
  s.RunSeconds(3);
  s.menu().WeaponsPanelPressed();
  s.RunSeconds(1.1f);
  EXPECT_EQ(P().ShownWeaponID(), kPistol);
  s.Press(*s.screens.mainMenu.upgradeButton);
  EXPECT_EQ(Store().GetExtraWeaponDamage(std::to_string(kPistol)), 1);
  EXPECT_EQ(Store().GetExtraWeaponDamage(std::to_string(kSmg)), 0);
  EXPECT_FLOAT_EQ(s.g.player->weaponDamage, 3) << "the equipped pistol hits harder at once";
}

// The use and purchase buttons as they read on screen: the caption on the one shown (for a
// locked weapon, its opening round), and a locked weapon's button dimmed with a lock while it
// still answers the tap with the refusal.
TEST_F(Shop, TheCaptionShowsOnTheShownButtonAndALockedOneReadsAsUnavailable) {
  struct Case {
    const char* name;
    int weapon;
    bool ownRifle, lockRifle;
    const char* caption;
    bool buying;
    bool locked;
  };
  s.RunSeconds(3);
  for (Case c : {Case{"for sale, locked", kShotgun, false, false, "Round 5", true, true},
                 Case{"owned, locked", kRifle, true, true, "Round 3", false, true},
                 Case{"for sale", kSmg, false, false, "Select", true, false},
                 Case{"equipped", kPistol, false, false, "Selected", false, false}}) {
    // Changes the live catalogue before the shop is opened: 2 lies above the stored round 1 and
    // locks the rifle, and 0 opens it again for the later cases. The purchase is not undone, but
    // the cases after it show other weapons.
    s.g.resources->weapons.weapons[kRifle].roundToUnlockLevel = c.lockRifle ? 2 : 0;
    if (c.ownRifle) Store().PurhcaseWeapon(std::to_string(kRifle));
    s.menu().WeaponsPanelPressed();
    s.RunSeconds(1.1f);
    P().SingleWeaponButtonPressed(c.weapon);
    s.Step();
    const content::MainMenuRefs& ui = s.screens.mainMenu;
    // Exactly one of the two buttons is expected on screen; the checks below measure that one, so
    // the test stops here if the wrong one is active.
    const engine::Button& shown = c.buying ? *ui.purchaseButton : *ui.useButton;
    const engine::Button& hidden = c.buying ? *ui.useButton : *ui.purchaseButton;
    ASSERT_TRUE(shown.gameObject().activeInHierarchy()) << c.name;
    ASSERT_FALSE(hidden.gameObject().activeInHierarchy()) << c.name;

    engine::Text& caption = *P().selectButtonText;
    EXPECT_EQ(caption.text, c.caption) << c.name;
    EXPECT_TRUE(caption.gameObject().activeInHierarchy()) << c.name;
    // The caption's rectangle must lie within the button's on all four sides.
    const engine::Rect text = caption.screenRect(),
                       button = shown.GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_GE(text.x, button.x) << c.name;
    EXPECT_GE(text.y, button.y) << c.name;
    EXPECT_LE(text.x + text.width, button.x + button.width) << c.name;
    EXPECT_LE(text.y + text.height, button.y + button.height) << c.name;
    // Drawn over the button, not under it.
    std::vector<engine::Graphic*> drawn;
    s.engine().eventSystem().CollectGraphics(drawn);
    // An element's position in the drawing order, where a higher number is drawn later and so on
    // top. An element that is not in the list gets the list's length.
    const auto at = [&](const engine::Graphic* g) {
      return std::find(drawn.begin(), drawn.end(), g) - drawn.begin();
    };
    EXPECT_GT(at(&caption), at(shown.GetComponent<engine::UIImage>())) << c.name;
    if (c.buying) {
      // The price must end below the caption, with one unit of overlap allowed; y grows upwards on
      // screen.
      const engine::Rect price = P().weaponPriceText->screenRect();
      EXPECT_TRUE(P().weaponPriceText->gameObject().activeInHierarchy()) << c.name;
      EXPECT_LE(price.y + price.height, text.y + 1)
          << c.name << ": the price lies under the caption";
    }

    // The lock object must exist on the button in unlocked cases as well; what changes is whether
    // it is active.
    const engine::Transform* lock = shown.gameObject().transform().Find("Lock");
    ASSERT_NE(lock, nullptr) << c.name;
    EXPECT_EQ(lock->gameObject().activeInHierarchy(), c.locked) << c.name;
    const engine::Color plate = shown.GetComponent<engine::UIImage>()->color;
    // Taking the strongest channel measures dimming whatever the button's hue. The gap between
    // 0.45 and 0.6 keeps the two looks clearly apart.
    const float brightest = std::max({plate.r, plate.g, plate.b});
    if (c.locked) {
      EXPECT_LT(brightest, 0.45f) << c.name << ": dimmed";
    } else {
      EXPECT_GT(brightest, 0.6f) << c.name << ": in its colour";
    }
    EXPECT_TRUE(shown.interactable) << c.name;
  }

  // The dimmed button still answers: the tap reaches the select handler, which refuses.
  P().SingleWeaponButtonPressed(kShotgun);
  s.Step();
  // The logged round is the stored 4, while the caption for the same weapon reads "Round 5".
  const std::size_t mark = Log().size();
  s.Press(*s.screens.mainMenu.purchaseButton);
  EXPECT_EQ(LogSince(mark), std::vector<std::string>{"Required Round To Unlock this weapon: 4"});
}

// A catalogue of twelve weapons: two pages of six tiles, each inside the tile area and on
// screen, turned by the page buttons; the shop opens on the equipped weapon's page.
TEST_F(Shop, TwelveWeaponsTakeTwoPagesAndEveryTileCanBeTapped) {
  std::vector<Weapon> twelve;
  const char* styles[] = {"pistol", "smg", "shotgun", "rifle"};
  // The four styles repeat, but the damage of i + 1 makes each record different. Equal records
  // would share the first one's id, and the check of the shown id after each tap would fail. Price
  // and unlock round 0 keep them free and open.
  for (int i = 0; i < 12; ++i)
    twelve.push_back(Gun(styles[i % 4], 10, static_cast<float>(i + 1), 1, 0, 0));
  s.g.resources->weapons.weapons = twelve;
  // Weapon 8 falls on the second page, since 8 / 6 = 1 counting from zero.
  Store().SelectedWeapon(8);
  s.RunSeconds(3);
  s.menu().WeaponsPanelPressed();
  s.RunSeconds(1.1f);

  horde::ShopTilePager& pager = *s.screens.mainMenu.pager;
  const engine::Rect area = P().weaponsParent->GetComponent<engine::RectTransform>()->screenRect();
  const float screenHeight = static_cast<float>(horde::testing::GameFixture::kScreenHeight);
  ASSERT_TRUE(pager.controls->activeInHierarchy());
  EXPECT_EQ(pager.pageText->text, "2/2") << "opens on the page of weapon 8";
  EXPECT_TRUE(Tile(8).GetComponent<horde::WeaponTileBadges>()->highlightFrame->activeInHierarchy());
  std::vector<int> tapped;
  // The second page comes first because the shop opens there; the next button then wraps round to
  // the first page.
  for (int page : {1, 0}) {
    for (int i = 0; i < 12; ++i) {
      const bool onPage = i / 6 == page;
      engine::GameObject& tile = Tile(i).gameObject();
      // Tiles of the other page are inactive but still children of the same parent, so Tile(i)
      // reaches all twelve on either page.
      ASSERT_EQ(tile.activeInHierarchy(), onPage) << "tile " << i << " on page " << page;
      if (!onPage) continue;
      const engine::Rect r = tile.GetComponent<engine::RectTransform>()->screenRect();
      EXPECT_GE(r.x, area.x - 0.5f) << i;
      EXPECT_GE(r.y, area.y - 0.5f) << i;
      EXPECT_LE(r.x + r.width, area.x + area.width + 0.5f) << i;
      EXPECT_LE(r.y + r.height, area.y + area.height + 0.5f) << i;
      EXPECT_LE(r.y + r.height, screenHeight) << i;
      s.Press(*Tile(i).thisButton);
      // A tile is noted only if its tap brought up its own weapon, so a missed or misdirected tap
      // shows as a gap in the list compared below.
      if (P().ShownWeaponID() == i) tapped.push_back(i);
    }
    s.Press(*s.screens.mainMenu.nextPage);
  }
  EXPECT_EQ(tapped, (std::vector<int>{6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(pager.pageText->text, "2/2") << "past the last page comes the first";
  s.Press(*s.screens.mainMenu.previousPage);
  EXPECT_EQ(pager.pageText->text, "1/2");

  // Back to a catalogue of one page: no page buttons.
  s.g.resources->weapons.weapons = Catalogue();
  // Id 8 does not exist in the catalogue of four, so the equipped weapon is set back before the
  // shop is reopened.
  Store().SelectedWeapon(kPistol);
  s.menu().WeaponsPanelPressed();
  // Lets the twelve old tiles go, so that the indices 0 to 3 below mean the new ones.
  s.Step();
  EXPECT_FALSE(pager.controls->activeInHierarchy());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Tile(i).gameObject().activeInHierarchy()) << i;
}

}  // namespace
