// The bot's shopping: the greedy rule on a small catalogue, a prepared start as a player who
// has won some rounds, the same purchases made through the shop's buttons as on the store
// directly, replays of shopping games, and the sweep's stopping round.
#include "tools/sim/sim_shop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/scene/game_scene.h"
#include "game/GameManager.h"
#include "game/GameResources.h"
#include "progress/PlayerprefsManager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scene_support.h"
#include "tools/sim/sim_runner.h"

namespace {

using content::ShopStep;
using content::ShopStrategy;
using content::testing::ReadLines;
using content::testing::ScratchFile;

// The period is the time between shots, so damage a second is damage divided by it: 4 / 0.2 = 20.
// It goes into shotFreq, which despite its name holds seconds.
horde::Weapon Gun(float damage, float period, int price, int unlock, float upgrade = 1) {
  horde::Weapon w;
  w.damage = damage;
  w.shotFreq = period;
  w.weaponPrice = price;
  w.roundToUnlockLevel = unlock;
  w.damageOnUpgrade = upgrade;
  return w;
}

// Damage a second: 10, 20, 40 (unlocks at 3), 80 (unlocks at 9).
std::vector<horde::Weapon> Catalogue() {
  return {Gun(3, 0.3f, 0, 0), Gun(4, 0.2f, 50, 1), Gun(8, 0.2f, 200, 3), Gun(16, 0.2f, 400, 9)};
}

TEST(GreedyShop, BuysTheStrongestUnlockedWeaponSavesForItAndOtherwiseUpgrades) {
  // The wanted step has two parts: the weapon to equip, bought first if need be, and whether to
  // upgrade the equipped one. Neither set means that the gold is kept.
  struct Case {
    const char* what;
    int round, gold, equipped;
    std::vector<int> owned;
    std::map<int, int> extra;  // weapon -> stored extra damage
    ShopStep want;
  };
  // Weapon 1 does 4 / 0.2 = 20 a second and weapon 2 does 8 / 0.2 = 40. At 199 gold the 75-gold
  // upgrade is within reach, but weapon 2 costs 200 and is waited for. Five extra damage lifts
  // weapon 1 to 9 / 0.2 = 45, past weapon 2, so upgrading goes on. Four extra gives 8 / 0.2 = 40,
  // a tie, and a change needs strictly more.
  const Case cases[] = {
      {"a stronger weapon it can afford", 1, 50, 0, {}, {}, {1, false}},
      {"the strongest of the unlocked ones", 3, 500, 0, {}, {}, {2, false}},
      {"one it owns needs no gold", 3, 0, 1, {2}, {}, {2, false}},
      {"a dear one is saved for, not upgraded past", 3, 199, 1, {}, {}, {std::nullopt, false}},
      {"a locked one does not count", 2, 75, 1, {}, {}, {std::nullopt, true}},
      {"an upgrade at exactly its price", 1, 75, 1, {}, {}, {std::nullopt, true}},
      {"one gold short of an upgrade", 1, 74, 1, {}, {}, {std::nullopt, false}},
      {"upgrades that already outdo the new one", 3, 300, 1, {}, {{1, 5}}, {std::nullopt, true}},
      {"a tie keeps the equipped weapon", 3, 300, 1, {}, {{1, 4}}, {std::nullopt, true}},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so purchases and extra damage stored by one do not reach the
    // next. It is never stepped: the rule needs just the catalogue and the store.
    horde::testing::GameFixture g({.currentRound = c.round, .selectedWeapon = c.equipped});
    g.resources->weapons.weapons = Catalogue();
    g.progress->PlayerGold(c.gold);
    for (int i : c.owned) g.progress->PurhcaseWeapon(std::to_string(i));
    // Written straight to the preferences to set any amount without paying for upgrades. The key
    // must be the one the store reads, here "ExtraWeaponDamage1"; otherwise the extra would count
    // as 0 and the last two cases would buy weapon 2.
    for (auto [i, extra] : c.extra)
      g.engine.prefs().SetInt("ExtraWeaponDamage" + std::to_string(i), extra);
    const ShopStep got = content::NextGreedyStep(*g.resources, *g.progress);
    EXPECT_EQ(got.equip, c.want.equip) << c.what;
    EXPECT_EQ(got.upgrade, c.want.upgrade) << c.what;
  }
}

// The stored values the shop can change.
std::map<std::string, int> Store(const horde::PlayerprefsManager& p, std::size_t weapons) {
  // A snapshot as a plain map, so two states compare in one check and a failure prints the
  // entries. Ownership is kept as 0 or 1 to fit the int values.
  std::map<std::string, int> s{
      {"round", p.CurrentRound()}, {"gold", p.PlayerGold()}, {"equipped", p.SelectedWeapon()}};
  for (std::size_t i = 0; i < weapons; ++i) {
    const std::string id = std::to_string(i);
    s["extra" + id] = p.GetExtraWeaponDamage(id);
    s["owned" + id] = p.IsWeaponPurchased(id) ? 1 : 0;
  }
  return s;
}

TEST(GreedyShop, APreparedStartHasEarnedEveryWinAndSpentItByTheRule) {
  horde::testing::GameFixture g({.currentRound = 0});
  g.resources->weapons.weapons = Catalogue();
  // The tutorial's menu has no shop. With 30 gold the 50-gold weapon is saved for and bought
  // with 60 (10 left); from stored round 3 the 200-gold one is unlocked and saved for, so the
  // wins of rounds 3 to 5 are kept: 10 + 3 x 30.
  content::PrepareProgress(5, ShopStrategy::Greedy, *g.resources, *g.progress);
  // The 100 gold left would pay for a 75-gold upgrade, so this total also shows that saving for
  // weapon 2 comes first. Weapon 0 counts as not owned: it is equipped from the start without a
  // stored purchase.
  EXPECT_EQ(Store(*g.progress, 4), (std::map<std::string, int>{{"round", 5},
                                                               {"gold", 100},
                                                               {"equipped", 1},
                                                               {"extra0", 0},
                                                               {"owned0", 0},
                                                               {"extra1", 0},
                                                               {"owned1", 1},
                                                               {"extra2", 0},
                                                               {"owned2", 0},
                                                               {"extra3", 0},
                                                               {"owned3", 0}}));

  horde::testing::GameFixture plain({.currentRound = 0});
  // Without a strategy nothing is spent, so the gold is simply the number of wins times the
  // round's price and the first weapon stays equipped.
  content::PrepareProgress(12, ShopStrategy::None, *plain.resources, *plain.progress);
  EXPECT_EQ(plain.progress->CurrentRound(), 12);
  EXPECT_EQ(plain.progress->PlayerGold(), 12 * plain.resources->RoundPrice());
  EXPECT_EQ(plain.progress->SelectedWeapon(), 0);
}

// The start and the seed are the inputs that differ between tests. Two runs built with the same
// pair begin alike, which the replay test relies on.
content::SimOptions ShoppingBot(int startRound, std::uint64_t seed) {
  content::SimOptions o;
  o.bot = true;
  o.shop = ShopStrategy::Greedy;
  o.startRound = startRound;
  o.seed = seed;
  return o;
}

// The fewest won rounds after which a greedy player, with the game's own catalogue, buys a
// weapon at the menu; -1 when none does.
int FirstStartWithAPurchase() {
  // Starts at 1 because the tutorial's menu, at stored round 0, has no shop. Searching for the
  // round keeps the tests in step with the catalogue when prices or unlocking rounds change.
  for (int won = 1; won <= horde::kLastRound; ++won) {
    content::SimOptions o;
    o.startRound = won;
    o.shop = ShopStrategy::Greedy;
    content::Simulation sim(o);
    // Start gives back a value when it fails and nothing when the game is ready, so a true result
    // here ends the search.
    if (sim.Start()) return -1;
    const auto& progress = *horde::PlayerprefsManager::Instance;
    const ShopStep step = content::NextGreedyStep(*horde::GameResources::Instance, progress);
    // Equipping a weapon already owned is a step too, but not a purchase, so ownership is checked
    // as well.
    if (step.equip && !progress.IsWeaponPurchased(std::to_string(*step.equip))) return won;
  }
  return -1;
}

TEST(GreedyShop, TheBotBuysThroughTheShopsButtonsWhatTheRuleBuysOnTheStore) {
  const int kWon = FirstStartWithAPurchase();
  ASSERT_GT(kWon, 0) << "no prepared start buys a weapon";
  std::map<std::string, int> expected;
  std::map<std::string, int> before;
  {
    // This simulation lives in its own block so that it is gone before the bot's is built: both
    // are reached through the same Instance pointers.
    content::SimOptions o;
    o.startRound = kWon;
    o.shop = ShopStrategy::Greedy;
    content::Simulation sim(o);
    ASSERT_FALSE(sim.Start());
    auto& progress = *horde::PlayerprefsManager::Instance;
    const auto& game = *horde::GameResources::Instance;
    // Taken before shopping so that the test can show the rule really changes something; with
    // equal snapshots the comparison with the bot would prove nothing.
    before = Store(progress, game.weapons.weapons.size());
    content::ShopDirectly(game, progress);
    expected = Store(progress, game.weapons.weapons.size());
  }
  ASSERT_NE(expected, before) << "the prepared player has something to buy";

  content::Simulation sim(ShoppingBot(kWon, 3));
  ASSERT_FALSE(sim.Start());
  // Stops in the first frame after the menu, before a win could add gold or raise the round and
  // spoil the comparison of the stores.
  while (!sim.Done() && horde::GameManager::Instance->gameState == horde::GameState::Start)
    sim.Step();
  ASSERT_EQ(horde::GameManager::Instance->gameState, horde::GameState::Playing)
      << "the bot starts the round once it has shopped";
  EXPECT_EQ(Store(*horde::PlayerprefsManager::Instance,
                  horde::GameResources::Instance->weapons.weapons.size()),
            expected);
  // Equal stores alone would not tell a tap on the button from a direct write, so the shop's own
  // log line is looked for. The text must match letter for letter, spelling included.
  EXPECT_TRUE(sim.engine().log().Contains("We Have enought gold. We are puchasing weapon"))
      << "the purchase went through the shop";
}

// A catalogue of two pages: the bot holds the free pistol of the first page and wants a weapon
// of the second, which it turns to before tapping the tile.
TEST(GreedyShop, TheBotTurnsTheShopsPageToReachAWeaponOnTheSecond) {
  // Used as a folder here; ScratchFile removes its path with all it contains, so the copied assets
  // go with it.
  ScratchFile dir("assets12");
  std::filesystem::create_directories(dir.path());
  // Copies one level only. The assets folder has to hold plain files, as copy_file does not take a
  // directory.
  for (const auto& entry : std::filesystem::directory_iterator(content::DefaultAssetsDir()))
    std::filesystem::copy_file(entry.path(), dir.path() + "/" + entry.path().filename().string());
  {
    std::ifstream in(content::DefaultAssetsDir() + "/weapons.json");
    nlohmann::json weapons = nlohmann::json::parse(in);
    // The free pistol and five weak ones on the first page, the rest of the game's on the next.
    nlohmann::json list = nlohmann::json::array({weapons["weapons"][0]});
    // The copies get ids 1 to 6 with damage 0.5 to 0.55, all else as the pistol. The game's other
    // weapons therefore start at id 7, and a catalogue of six becomes 1 + 6 + 5 = 12.
    for (int i = 0; i < 6; ++i) {
      nlohmann::json weak = weapons["weapons"][0];
      weak["damage"] = 0.5 + 0.01 * i;
      list.push_back(weak);
    }
    for (std::size_t i = 1; i < weapons["weapons"].size(); ++i)
      list.push_back(weapons["weapons"][i]);
    weapons["weapons"] = list;
    std::ofstream(dir.path() + "/weapons.json", std::ios::trunc) << weapons.dump();
  }
  content::SimOptions o = ShoppingBot(FirstStartWithAPurchase(), 3);
  o.assetsDir = dir.path();
  content::Simulation sim(o);
  ASSERT_FALSE(sim.Start());
  ASSERT_EQ(horde::GameResources::Instance->weapons.weapons.size(), 12u);
  ASSERT_LT(horde::PlayerprefsManager::Instance->SelectedWeapon(), 6)
      << "holds a first-page weapon";
  // The limit of 3600 frames makes a bot that is stuck in the shop fail the next check instead of
  // hanging the test.
  for (int frame = 0; frame < 60 * 60 && !sim.Done() &&
                      horde::GameManager::Instance->gameState == horde::GameState::Start;
       ++frame)
    sim.Step();
  ASSERT_EQ(horde::GameManager::Instance->gameState, horde::GameState::Playing)
      << "the bot got through the shop";
  // From 7 on are the game's stronger weapons; 6 is still one of the weak copies.
  EXPECT_GE(horde::PlayerprefsManager::Instance->SelectedWeapon(), 7)
      << "it equipped a weapon of the second page";
  EXPECT_TRUE(sim.engine().log().Contains("We Have enought gold. We are puchasing weapon"))
      << "the purchase went through the shop's second page";
}

TEST(GreedyShop, ARecordedShoppingGameReplaysTheSameGame) {
  ScratchFile record("shopping.txt"), played("played.jsonl"), replayed("replayed.jsonl");
  // The options come by value, so the round limit and trace path stay inside this run. The checks
  // are EXPECT because ASSERT cannot be used in a function that returns a value. The simulation is
  // destroyed on return, before the recording is read by the replay.
  auto run = [](content::SimOptions o, const ScratchFile& trace) {
    o.rounds = 2;
    o.tracePath = trace.path();
    content::Simulation sim(o);
    EXPECT_FALSE(sim.Start());
    std::ostringstream out, err;
    EXPECT_EQ(sim.Run(out, err), 0) << err.str();
    return ReadLines(trace.path());
  };
  const int won = FirstStartWithAPurchase();
  ASSERT_GT(won, 0) << "no prepared start buys a weapon";
  content::SimOptions bot = ShoppingBot(won, 5);
  bot.recordPath = record.path();
  const auto original = run(bot, played);

  content::SimOptions replay = ShoppingBot(won, 5);
  // The same start, shop rule and seed as the bot's run, but the input now comes from the
  // recording, so an equal trace means the recording holds all that the game depended on.
  replay.bot = false;
  replay.replayPath = record.path();
  const auto again = run(replay, replayed);
  // Guards against two empty or very short traces, which would also be equal.
  ASSERT_GT(original.size(), 100u);
  EXPECT_EQ(again, original);
  // A weapon bought in the menu, after the prepared start of frame 0.
  bool boughtInPlay = false;
  // The search text leaves the key open at its end, so it matches whichever weapon was bought. The
  // rfind at position 0 tests whether the line begins with frame 0, where the prepared purchases
  // are written.
  for (const std::string& line : original)
    if (line.find("\"key\":\"IsWeaponPurchased") != std::string::npos &&
        line.rfind("{\"frame\":0,", 0) != 0)
      boughtInPlay = true;
  EXPECT_TRUE(boughtInPlay);
}

TEST(GreedyShop, AWholeGameRunStopsWithTheWinOfItsLastRound) {
  content::SimOptions o = ShoppingBot(0, 9);
  // Results count rounds from 1 while the store starts at 0, so winning round 2 leaves 2 stored.
  o.untilRound = 2;
  o.rounds = 20;  // a bound in case the bot keeps losing
  content::Simulation sim(o);
  ASSERT_FALSE(sim.Start());
  std::ostringstream out, err;
  ASSERT_EQ(sim.Run(out, err), 0) << err.str();
  // Asserted first because back() on an empty list is undefined.
  ASSERT_FALSE(sim.rounds().empty());
  const content::RoundResult& last = sim.rounds().back();
  EXPECT_EQ(last.round, 2);
  EXPECT_TRUE(last.won);
  EXPECT_EQ(horde::PlayerprefsManager::Instance->CurrentRound(), 2);
}

}  // namespace
