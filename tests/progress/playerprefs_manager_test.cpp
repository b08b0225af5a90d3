// The stored progress: exact keys, value encodings, per-weapon keys and the guarded selection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/GameResources.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "progress/PlayerprefsManager.h"

namespace {

namespace fs = std::filesystem;
using horde::PlayerprefsManager;

// A game's progress store on a real SQLite file in a fresh folder.
class ProgressStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name both go into the folder name, so two tests, or two runs
    // of the suite at once, do not open the same database.
    dir_ = fs::temp_directory_path() /
           ("horde-progress-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, and a run that died before TearDown leaves its folder behind.
    // Without this removal, old keys would break tests that expect an empty store. Removing a
    // folder that is not there is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "prefs.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Opens another store on the same path and hands it to the caller. A line the store reports
  // fails the running test through ADD_FAILURE, which does not stop it, so the remaining checks
  // still run.
  std::unique_ptr<engine::PreferenceStore> OpenFile() {
    return engine::OpenSqlitePreferences(path_, [](const std::string& line) {
      ADD_FAILURE() << "preference store complained: " << line;
    });
  }

  // An engine on the file with the progress component registered.
  struct Game {
    // The engine owns the scene that holds the component, so `progress` is valid only while this
    // Game lives.
    engine::Engine e;
    PlayerprefsManager* progress = nullptr;
  };
  std::unique_ptr<Game> StartGame() {
    auto g = std::make_unique<Game>();
    // The file goes in before the component is added, so that anything the component reads or
    // writes from then on reaches the file and not the engine's earlier store.
    g->e.SetPreferences(OpenFile());
    g->progress = &g->e.scene().CreateObject("Progress").AddComponent<PlayerprefsManager>();
    return g;
  }

  fs::path dir_;
  std::string path_;
};

// Every accessor pair against the key it must use, written by one run and read back both raw
// from the reopened file and through the next run's accessors.
struct KeyCase {
  const char* key;
  // Also the number `read` must give back, which is why the readers of boolean values turn them
  // into 1 or 0.
  std::int32_t stored;  // what the write below puts there
  std::function<void(PlayerprefsManager&)> write;
  std::function<std::int32_t(const PlayerprefsManager&)> read;
};

std::vector<KeyCase> KeyTable() {
  using P = PlayerprefsManager;
  // No row stores 0, because a missing key reads as 0 too and a lost write would then pass
  // unnoticed. The scene made by StartGame has no weapon catalogue, and SelectedWeapon still has
  // to come back as 2; the fallback for a selection out of range has its own test below.
  return {
      {"CurrentRound", 17, [](P& p) { p.CurrentRound(17); },
       [](const P& p) { return p.CurrentRound(); }},
      {"PlayerGold", 1234, [](P& p) { p.PlayerGold(1234); },
       [](const P& p) { return p.PlayerGold(); }},
      {"SelectedWeapon", 2, [](P& p) { p.SelectedWeapon(2); },
       [](const P& p) { return p.SelectedWeapon(); }},
      {"SelectedMask", 7, [](P& p) { p.SelectedMask(7); },
       [](const P& p) { return p.SelectedMask(); }},
      {"GameWithoutRateUsPopup", 4, [](P& p) { p.GameWithoutRateUsPopup(4); },
       [](const P& p) { return p.GameWithoutRateUsPopup(); }},
      {"GamesWithoutAds", -3, [](P& p) { p.GamesWithoutAds(-3); },
       [](const P& p) { return p.GamesWithoutAds(); }},
      {"IsMuted", 1, [](P& p) { p.IsMuted(true); }, [](const P& p) { return p.IsMuted() ? 1 : 0; }},
      {"IsGameRated", 1, [](P& p) { p.IsGameRated(true); },
       [](const P& p) { return p.IsGameRated() ? 1 : 0; }},
      {"IsDontShorRateUsClicked", 1, [](P& p) { p.IsDontShorRateUsClicked(true); },
       [](const P& p) { return p.IsDontShorRateUsClicked() ? 1 : 0; }},
      {"ExtraWeaponDamage3", 5,
       [](P& p) {
         // This row reaches its value through an upgrade: the key is absent and counts as 0, so
         // one step of 5 stores 0 + 5 = 5.
         horde::Weapon w;
         w.damageOnUpgrade = 5;
         p.IncreaseExtraWeaponDamage("3", w);
       },
       [](const P& p) { return p.GetExtraWeaponDamage("3"); }},
      {"IsWeaponPurchased4", 1, [](P& p) { p.PurhcaseWeapon("4"); },
       [](const P& p) { return p.IsWeaponPurchased("4") ? 1 : 0; }},
  };
}

TEST_F(ProgressStore, EveryKeyIsStoredUnderItsExactNameAndSurvivesARestart) {
  const auto table = KeyTable();
  {
    // The inner block ends the first run: the game and its engine are destroyed before the file is
    // opened again, so what is read next has to come from the file and not from memory.
    auto game = StartGame();
    for (const auto& c : table) c.write(*game->progress);
  }
  {
    // Reading by literal key, past the accessors, catches a name that the setter and the getter
    // both get wrong in the same way. The read-back through the next game could not show that.
    auto raw = OpenFile();
    for (const auto& c : table) EXPECT_EQ(raw->GetInt(c.key), c.stored) << c.key;
    // CurrentRound holds 17 by now, so a lookup that ignored case would give 17 here instead of 0.
    EXPECT_EQ(raw->GetInt("currentround"), 0) << "keys are case-sensitive";
  }
  auto next = StartGame();
  for (const auto& c : table) EXPECT_EQ(c.read(*next->progress), c.stored) << c.key;
}

TEST_F(ProgressStore, FlagsWriteOneAndZeroAndFalseIsStoredToo) {
  {
    // IsMuted goes from true to false, so the 0 has to replace a stored 1. IsGameRated is written
    // false with no earlier value. GetInt gives 0 for an absent key as well, so HasKey is what
    // proves that the 0 was really stored.
    auto game = StartGame();
    game->progress->IsMuted(true);
    game->progress->IsMuted(false);
    game->progress->IsGameRated(false);
  }
  auto raw = OpenFile();
  EXPECT_TRUE(raw->HasKey("IsMuted"));
  EXPECT_EQ(raw->GetInt("IsMuted"), 0);
  EXPECT_TRUE(raw->HasKey("IsGameRated"));
  EXPECT_EQ(raw->GetInt("IsGameRated"), 0);
}

TEST_F(ProgressStore, AFreshInstallStartsFromNothing) {
  auto game = StartGame();
  const PlayerprefsManager& p = *game->progress;
  EXPECT_EQ(p.CurrentRound(), 0);
  EXPECT_EQ(p.PlayerGold(), 0);
  EXPECT_EQ(p.SelectedWeapon(), 0);
  EXPECT_FALSE(p.IsMuted());
  for (const char* id : {"0", "1", "5"}) {
    EXPECT_EQ(p.GetExtraWeaponDamage(id), 0) << id;
    EXPECT_FALSE(p.IsWeaponPurchased(id)) << id;
  }
}

// Values another version (or a damaged file) may have left, and how each kind of key reads.
TEST(ProgressEncodings, AFlagIsSetOnlyAtOneWhileAPurchaseMarkIsAnyNonZero) {
  struct Case {
    std::int32_t stored;
    bool flag;
    bool purchased;
  };
  // The rows 2 and -1 tell the two rules apart: a flag is true for exactly 1, while a purchase
  // mark is true for anything but 0. Using one rule for both would change how such stored values
  // read.
  const Case cases[] = {{0, false, false}, {1, true, true}, {2, false, true}, {-1, false, true}};
  for (const Case& c : cases) {
    engine::Engine e;
    auto& p = e.scene().CreateObject("Progress").AddComponent<PlayerprefsManager>();
    // The values are written after the component was added, so the accessors must look in the
    // store when called; a copy taken at creation would miss them.
    for (const char* key : {"IsMuted", "IsGameRated", "IsDontShorRateUsClicked"})
      e.prefs().SetInt(key, c.stored);
    e.prefs().SetInt("IsWeaponPurchased2", c.stored);
    EXPECT_EQ(p.IsMuted(), c.flag) << c.stored;
    EXPECT_EQ(p.IsGameRated(), c.flag) << c.stored;
    EXPECT_EQ(p.IsDontShorRateUsClicked(), c.flag) << c.stored;
    EXPECT_EQ(p.IsWeaponPurchased("2"), c.purchased) << c.stored;
  }
}

// Near the ends of the 32-bit range the sum stops there instead of wrapping round.
TEST(ProgressEncodings, UpgradesAddTheirDamageCutTowardZero) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t stored;
    float damageOnUpgrade;
    int upgrades;
    std::int32_t expected;
  };
  // The step is cut before it is added: -1.5 becomes -1 and 10 - 1 = 9, while cutting the sum 8.5
  // would give 8. No fraction is carried over, so 2.5 twice gives 10 + 2 + 2 = 14, and 0.99 three
  // times leaves 10. 2000000000 + 300000000 is above 2147483647 and stops there. A step of 3e9
  // does not fit 32 bits even alone, and C++ leaves such a float-to-int conversion undefined, so
  // the limit has to apply before the conversion.
  const Case cases[] = {
      {10, 2.9f, 1, 12},
      {10, -1.5f, 1, 9},
      {10, 2.5f, 2, 14},
      {10, 0.99f, 3, 10},
      {10, 4.0f, 3, 22},
      {2000000000, 3e8f, 1, kMax},
      {-2000000000, -3e8f, 1, kMin},
      {kMax, 1.0f, 2, kMax},
      // Steps the catalogue refuses, from a record made some other way.
      {0, 3e9f, 1, kMax},
      {0, -3e9f, 1, kMin},
  };
  for (const Case& c : cases) {
    engine::Engine e;
    auto& p = e.scene().CreateObject("Progress").AddComponent<PlayerprefsManager>();
    e.prefs().SetInt("ExtraWeaponDamage1", c.stored);
    horde::Weapon w;
    w.damageOnUpgrade = c.damageOnUpgrade;
    // Each pass reads back what the one before stored. From kMax with a step of 1, the second
    // upgrade must stay at the limit just as the first did.
    for (int i = 0; i < c.upgrades; ++i) p.IncreaseExtraWeaponDamage("1", w);
    EXPECT_EQ(p.GetExtraWeaponDamage("1"), c.expected) << c.stored << " + " << c.damageOnUpgrade;
    EXPECT_EQ(e.prefs().GetInt("ExtraWeaponDamage0"), 0) << "only the named weapon changes";
  }
}

TEST(ProgressEncodings, WeaponTwelveHasItsOwnKeysApartFromWeaponOne) {
  engine::Engine e;
  auto& p = e.scene().CreateObject("Progress").AddComponent<PlayerprefsManager>();
  horde::Weapon w;
  w.damageOnUpgrade = 3;
  // The id "12" begins with "1", so a key built from its first character alone would land on
  // weapon 1. The HasKey checks below are stricter than the reads, since they would also notice a
  // 0 written under weapon 1's keys.
  p.IncreaseExtraWeaponDamage("12", w);
  p.PurhcaseWeapon("12");
  EXPECT_EQ(e.prefs().GetInt("ExtraWeaponDamage12"), 3);
  EXPECT_EQ(e.prefs().GetInt("IsWeaponPurchased12"), 1);
  EXPECT_EQ(p.GetExtraWeaponDamage("1"), 0);
  EXPECT_FALSE(p.IsWeaponPurchased("1"));
  EXPECT_FALSE(e.prefs().HasKey("ExtraWeaponDamage1"));
  EXPECT_FALSE(e.prefs().HasKey("IsWeaponPurchased1"));
}

// A selection past the catalogue (a shorter catalogue than the one it was stored with) plays as
// the first weapon rather than indexing past the list; the stored number is kept.
TEST(ProgressSelection, ASelectionOutsideTheCatalogueReadsAsTheFirstWeapon) {
  engine::Engine e;
  auto& resources = e.scene().CreateObject("Resources").AddComponent<horde::GameResources>();
  // With three weapons the valid indexes are 0 to 2. The cases take both ends, the first index
  // past the list (3), one far past it (40) and one below it (-1).
  resources.weapons.weapons.resize(3);
  auto& p = e.scene().CreateObject("Progress").AddComponent<PlayerprefsManager>();
  struct Case {
    std::int32_t stored;
    std::int32_t read;
  };
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 0}, Case{40, 0}, Case{-1, 0}}) {
    e.prefs().SetInt("SelectedWeapon", c.stored);
    EXPECT_EQ(p.SelectedWeapon(), c.read) << c.stored;
    // The fallback is applied on reading: 3 reads as 0 while the key still holds 3.
    EXPECT_EQ(e.prefs().GetInt("SelectedWeapon"), c.stored) << "the stored value is untouched";
  }
}

TEST(ProgressLifecycle, ASecondStoreComponentRemovesItsOwnObject) {
  engine::Engine e;
  engine::Headless h(e);
  auto& first = e.scene().CreateObject("Progress");
  auto& firstStore = first.AddComponent<PlayerprefsManager>();
  auto& second = e.scene().CreateObject("Progress copy");
  second.AddComponent<PlayerprefsManager>();
  // Checked before any step, so the second component must have asked for its object's removal by
  // the time AddComponent returns.
  EXPECT_TRUE(second.destroyRequested());
  EXPECT_FALSE(first.destroyRequested());
  h.Step();
  // The step carries out the removal. The copy's teardown must neither clear the shared Instance
  // nor leave it pointing at the copy.
  EXPECT_EQ(PlayerprefsManager::Instance.get(), &firstStore);
}

}  // namespace
