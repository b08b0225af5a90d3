// The game controller: set-up order and theme, the start at the first shot, death, and the win
// with its reward and announcement.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "tests/support/game_fixture.h"
#include "ui/InfoPanel.h"

namespace {

using engine::Color;
using engine::GameObject;
using horde::GameState;
using horde::InGameUIPanels;
using horde::testing::FixtureOptions;
using horde::testing::GameFixture;

// Runs the game controller on a wired-up game and checks its state, the visible panel, sounds,
// stored progress and announcements. The first engine step performs the set-up, so tests that care
// about themes or stored values put them in place before it; after that they call the controller
// directly and let time run where a panel or lesson comes late. Pictures and ground strips are
// told apart by pointer or name, so the ones made here carry no image data. Tests of random
// choices seed the engine's random source or allow a margin.
engine::Sprite Picture(const std::string& name) {
  return std::make_shared<const engine::SpriteAsset>(name, [] { return engine::Image{}; });
}
// Nothing is built here: the function inside runs on the root of an object made from the template.
// The strips differ in name alone, which is what the set-up test compares.
engine::TemplateRef Strip(const std::string& name) {
  return std::make_shared<const engine::Template>(
      engine::Template{name, [](GameObject& root) {
                         root.AddComponent<engine::Terrain>().size = engine::Vec3(60, 5, 120);
                       }});
}

// The fixture's game with an info panel for the announcements.
class GameFlow : public testing::Test {
 protected:
  // Adds an info panel with its header and picture and hands it to the controller before any step
  // has run. A derived fixture passes options to choose, for example, the stored round.
  explicit GameFlow(FixtureOptions options = {}) : g(options) {
    engine::Scene& scene = g.engine.scene();
    GameObject& host = scene.CreateObject("Info");
    auto& info = host.AddComponent<horde::InfoPanel>();
    GameObject& panel = scene.CreateObject("InfoPanel", &host.transform());
    info.panel = panel.ref();
    info.headerText = engine::Component::RefOf(
        &scene.CreateObject("InfoHeader", &panel.transform()).AddComponent<engine::Text>());
    info.relatedItemImage = engine::Component::RefOf(
        &scene.CreateObject("InfoPicture", &panel.transform()).AddComponent<engine::UIImage>());
    g.game->infoPanel = engine::Component::RefOf(&info);
  }

  horde::InfoPanel& Info() { return *g.game->infoPanel; }
  // What the last announcement said, and cleared for the next one.
  std::string TakeHeader() {
    // An empty result means that nothing was announced since the last call; the hint tests rely on
    // this to count.
    std::string h = Info().headerText->text;
    Info().headerText->text.clear();
    return h;
  }
  // Counts over the history of started sounds, finished ones included, so a second start shows up
  // even if the first has stopped. The source is matched by its object's name.
  int WalkingPlays() {
    int n = 0;
    for (const auto& p : g.engine.audio().played())
      n += p.source == g.sound->walking->gameObject().name;
    return n;
  }
  // Without an argument these calls read the stored value; with one, as in the tests below, they
  // write it.
  std::int32_t Round() { return g.progress->CurrentRound(); }
  std::int32_t Gold() { return g.progress->PlayerGold(); }

  GameFixture g;
};

// Three themes whose parts can each be told apart.
std::array<horde::Theme, 3> ThreeThemes() {
  std::array<horde::Theme, 3> themes;
  // The alpha values differ as well, so a test can see whether the fourth channel was carried
  // over.
  const Color fog[] = {{0.9f, 0.6f, 0.4f, 0.5f}, {0.2f, 0.3f, 0.5f, 0.8f}, {0.6f, 0.7f, 0.3f, 1}};
  for (int i = 0; i < 3; ++i) {
    themes[static_cast<std::size_t>(i)].themeBg = Picture("sky " + std::to_string(i));
    themes[static_cast<std::size_t>(i)].terrainPrefab = Strip("strip " + std::to_string(i));
    themes[static_cast<std::size_t>(i)].fogColor = fog[i];
  }
  return themes;
}

TEST_F(GameFlow, SetUpLaysTheChosenThemesGroundAndWaitsInStart) {
  auto themes = ThreeThemes();
  // Must come before the first step, which draws the theme and lays the ground.
  g.resources->themes.themes.assign(themes.begin(), themes.end());
  g.ground->terrainPrefab = Strip("the scene's own strip");  // replaced before the ground is laid
  // Off the centre on purpose: the first opponent must then stand at x = 3, which shows that the
  // spawner places the set around the player.
  g.player->transform().setPosition(engine::Vec3(3, 0, 0));
  g.Step();

  EXPECT_EQ(g.game->gameState, GameState::Start);
  // The draw is random, so the test asks which theme was taken and holds the ground to that one.
  const horde::Theme& chosen = themes[static_cast<std::size_t>(g.game->RandomThemeOrder())];
  ASSERT_EQ(g.ground->terrains.size(), 2u);
  for (const auto& strip : g.ground->terrains) EXPECT_EQ(strip->name, chosen.terrainPrefab->name);
  EXPECT_EQ(g.level->levelDistance, 42) << "stored round 1";
  EXPECT_EQ(g.display->activePanel, InGameUIPanels::MainMenu);
  EXPECT_EQ(g.player->bulletCountInSingleMag, 5) << "the selected rifle is equipped";
  // The spawner's first step ran inside the set-up, around the player where it stood.
  GameObject& opponents = *g.spawner->opponentsParent;
  // Fatal, because the next line takes child 0.
  ASSERT_GE(opponents.transform().childCount(), 7);
  const engine::Vec3 first = opponents.transform().GetChild(0).position();
  EXPECT_FLOAT_EQ(first.x, 3);
  EXPECT_FLOAT_EQ(first.z, 7.5f);
}

TEST_F(GameFlow, EachThemeIsDrawnAThirdOfTheTimeWithAllItsPartsTogether) {
  auto themes = ThreeThemes();
  g.resources->themes.themes.assign(themes.begin(), themes.end());
  g.Step();
  // A fixed seed makes the counts below the same on every run.
  g.engine.random().Seed(2024);
  std::array<int, 3> drawn{};
  auto* cover = g.game->mainMenuUIPanel->loadingPanel->GetComponent<engine::UIImage>();
  ASSERT_NE(cover, nullptr);
  const int games = 3000;
  for (int i = 0; i < games; ++i) {
    // Switched off before each draw, so the later check proves that this call turned the fog on.
    g.engine.renderSettings().fog = false;
    g.game->ActivateTheme();
    const int k = g.game->RandomThemeOrder();
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 3);
    ++drawn[static_cast<std::size_t>(k)];
    const horde::Theme& t = themes[static_cast<std::size_t>(k)];
    ASSERT_EQ(g.game->bgImage->sprite, t.themeBg);
    ASSERT_EQ(g.ground->terrainPrefab, t.terrainPrefab);
    ASSERT_TRUE(g.engine.renderSettings().fog);
    ASSERT_EQ(g.engine.renderSettings().fogColor, t.fogColor) << "all four channels";
    // The cover takes the theme's colour but stays opaque: theme 0 has a fog alpha of 0.5, and the
    // cover must still have 1.
    ASSERT_EQ(cover->color, Color(t.fogColor.r, t.fogColor.g, t.fogColor.b, 1));
  }
  for (int count : drawn) {
    // A third of 3000 is 1000, with a standard deviation of about 26. The margin of 120 is more
    // than four of those, so a fair draw stays inside and a clear bias does not.
    EXPECT_GT(count, games / 3 - 120);
    EXPECT_LT(count, games / 3 + 120);
  }
}

TEST_F(GameFlow, TheFirstShotStartsTheRoundAndLaterShotsChangeNothing) {
  g.Step();
  g.game->StartGame();
  EXPECT_EQ(g.game->gameState, GameState::Playing);
  EXPECT_EQ(g.display->activePanel, InGameUIPanels::Playing);
  EXPECT_EQ(WalkingPlays(), 1);
  // Cleared by hand, so that showing the panel again would be visible as a change.
  g.display->activePanel = InGameUIPanels::None;
  for (int shot = 0; shot < 5; ++shot) g.game->StartGame();
  EXPECT_EQ(WalkingPlays(), 1) << "no second walking sound";
  EXPECT_EQ(g.display->activePanel, InGameUIPanels::None) << "the panel is not shown again";
}

// Stored round 0 is the round in which the lesson plays.
class TutorialRoundFlow : public GameFlow {
 protected:
  TutorialRoundFlow() : GameFlow(FixtureOptions{.currentRound = 0}) {}
};

TEST_F(TutorialRoundFlow, OnlyTheFirstShotBringsTheSteeringLesson) {
  using Phase = horde::TutorialManager::TutorialPhases;
  g.Step();
  g.game->StartGame();
  // Just past the one-second delay of the lesson.
  g.RunSeconds(1.1f);
  ASSERT_EQ(g.tutorial->CurrenttutPhase(), Phase::Move) << "the lesson a second after the start";
  // The lesson holds the game's time still until it is ended.
  ASSERT_EQ(g.engine.time().timeScale, 0);
  g.tutorial->TutorialEnd(false);  // the player steered
  for (int shot = 0; shot < 3; ++shot) g.game->StartGame();
  // Longer than the delay, so a lesson started again by one of the three extra shots would have
  // appeared by now.
  g.RunSeconds(1.5f);
  EXPECT_EQ(g.tutorial->CurrenttutPhase(), Phase::None) << "no second lesson";
  EXPECT_EQ(g.engine.time().timeScale, 1);
}

// After a death the game state still reads Playing; the panel is what tells the two apart, so code
// that looks at the state alone cannot see the death.
TEST_F(GameFlow, ADeathShowsTheGameOverPanelAndLeavesTheRoundPlaying) {
  g.Step();
  g.game->StartGame();
  g.game->PlayerDead();
  g.RunSeconds(0.6f);
  EXPECT_EQ(g.game->gameState, GameState::Playing);
  EXPECT_EQ(g.display->activePanel, InGameUIPanels::GameOver);
}

// StartGame is ignored while a round is playing, but not after its end: the walking sound is
// started once per round, which makes two.
TEST_F(GameFlow, AWinEndsTheRoundAndAShotAfterItPlaysAgain) {
  g.Step();
  g.game->StartGame();
  ASSERT_TRUE(g.sound->walking->isPlaying());
  g.game->Gamewon();
  EXPECT_EQ(g.game->gameState, GameState::GameEnd);
  EXPECT_FALSE(g.sound->walking->isPlaying());
  g.game->StartGame();
  EXPECT_EQ(g.game->gameState, GameState::Playing);
  EXPECT_EQ(WalkingPlays(), 2);
}

TEST_F(GameFlow, AWinPaysThirtyGoldAndAdvancesTheRoundOnlyBelowSixty) {
  struct Case {
    std::int32_t before;
    std::int32_t after;
    std::int32_t goldGained;
  };
  g.Step();
  // A win at 59 is the last that pays: it moves the round to 60 and adds 30. At 60 neither the
  // round nor the gold changes. Both values are stored afresh for each case, so the cases do not
  // affect one another.
  for (const Case c : {Case{0, 1, 30}, Case{1, 2, 30}, Case{59, 60, 30}, Case{60, 60, 0}}) {
    g.progress->CurrentRound(c.before);
    g.progress->PlayerGold(100);
    g.game->Gamewon();
    EXPECT_EQ(Round(), c.after) << "won at " << c.before;
    EXPECT_EQ(Gold(), 100 + c.goldGained) << "won at " << c.before;
  }
}

// Stored values no game writes (a damaged or hand-edited store) and gold near the top of the
// 32-bit range. The round plays as the nearest of 0 to 60 and the stored value stays until a win
// writes the round; sums stop at the range's end. The sanitizer build stops on any overflow.
TEST(OutOfRangeProgress, PlaysAsTheNearestSaneValueWithoutOverflow) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // The first two values are put in the store, the next two are expected after the set-up, and the
  // last two after one win.
  struct Case {
    std::int32_t storedRound;
    std::int32_t storedGold;
    const char* shownRound;
    float levelDistance;
    std::int32_t roundAfterWin;
    std::int32_t goldAfterWin;
  };
  // The distance fits 40 plus 2 a round, up to 100: round 5 gives 50, while round 59 would give
  // 158 and stays at 100. The shown number is the round plus one. Gold of kMax - 10 plus 30 would
  // pass the limit, so it ends at kMax; a store at kMin has room and simply rises by 30.
  const Case cases[] = {
      {kMax, 0, "61", 100, kMax, 0},   {61, 5, "61", 100, 61, 5},
      {kMin, 0, "1", 40, 1, 30},       {-21, 7, "1", 40, 1, 37},
      {-1, 0, "1", 40, 1, 30},         {5, kMax - 10, "6", 50, 6, kMax},
      {59, kMax, "60", 100, 60, kMax}, {0, kMin, "1", 40, 1, kMin + 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "round " << c.storedRound << ", gold " << c.storedGold);
    // A new game for each case, because the distance, the shown round and the opponents are
    // settled in the set-up. The gold is stored before the first step for the same reason.
    GameFixture g(FixtureOptions{.currentRound = c.storedRound, .realOpponents = true});
    g.progress->PlayerGold(c.storedGold);
    g.Step();
    EXPECT_EQ(g.display->currentRoundText->text, c.shownRound);
    EXPECT_FLOAT_EQ(g.level->levelDistance, c.levelDistance) << "the finish line lies ahead";
    const auto weapons = static_cast<float>(g.resources->weapons.weapons.size());
    int opponents = 0;
    for (engine::Transform* child : g.spawner->opponentsParent->transform().children()) {
      // Children without an opponent component are skipped; the count after the loop makes sure
      // that the life limits were really tested on some.
      if (auto* o = child->gameObject().GetComponent<horde::SingleOpponent>()) {
        ++opponents;
        EXPECT_GE(o->oppLife, 1);
        EXPECT_LE(o->oppLife, 10 * weapons);
      }
    }
    EXPECT_GT(opponents, 0) << "the opening set is placed";

    g.game->Gamewon();
    // Read straight from the store by its key, so the value checked is the one written there, even
    // where the round is played as another: the stored kMax must still be kMax.
    EXPECT_EQ(g.engine.prefs().GetInt("CurrentRound"), c.roundAfterWin);
    EXPECT_EQ(g.progress->PlayerGold(), c.goldAfterWin);
  }
}

TEST_F(GameFlow, TheRoundCompleteHeaderNamesTheRoundJustWon) {
  g.Step();
  // The win moves the stored round from 0 to 1. Rounds are shown one higher than stored, so the
  // round just won is called 1, the same number as the new stored value.
  g.progress->CurrentRound(0);  // a fresh install's first round
  g.game->StartGame();
  g.game->Gamewon();
  g.RunSeconds(0.6f);
  EXPECT_EQ(Round(), 1);
  EXPECT_EQ(g.display->activePanel, InGameUIPanels::Gamewon);
  EXPECT_EQ(g.display->headerText->text, "Round 1\nComplete");
}

// Catalogues for the announcements: pictures named after what they show.
class Announcements : public GameFlow {
 protected:
  // Finishes the set-up first, so the items added by a test meet a running game.
  void SetUp() override { g.Step(); }

  // Copies the fixture's first weapon and changes the picture and the unlock round, so the other
  // fields keep usable values.
  horde::Weapon& AddWeapon(const std::string& picture, std::int32_t unlock) {
    horde::Weapon w = g.resources->weapons.weapons.front();
    w.weaponImageBIG = Picture(picture);
    w.roundToUnlockLevel = unlock;
    return g.resources->weapons.weapons.emplace_back(w);
  }
  void AddMask(const std::string& picture, std::int32_t unlock) {
    g.resources->masks.masks.push_back(horde::Mask{Picture(picture), unlock});
  }
  // The announced picture's name; a missing picture fails the comparison instead of crashing.
  std::string Shown() {
    const engine::Sprite& shown = Info().relatedItemImage->sprite;
    return shown ? shown->name() : "(no picture)";
  }
  // The next draw of the game's random source, compared with a copy seeded alike: equal when
  // the code under test drew nothing.
  void ExpectNoDrawSince(std::uint64_t seed) {
    engine::Random mirror;
    mirror.Seed(seed);
    // The range is so wide that two different draws would agree by chance only about once in a
    // billion.
    EXPECT_EQ(g.engine.random().Range(0, 1 << 30), mirror.Range(0, 1 << 30)) << "a draw was made";
  }
};

TEST_F(Announcements, AnUnlockAtTheNewRoundIsAlwaysAnnouncedWeaponFirstAndWithoutADraw) {
  // A win at round 4 leads to round 5, where two weapons and a mask unlock together: the weapons
  // go before the masks, and the smg comes before the shotgun. The win at 9 leads to 10, where
  // only a mask is due.
  AddWeapon("smg", 5);
  AddWeapon("shotgun", 5);
  AddMask("mask 0", 0);
  AddMask("mask 5", 5);
  AddMask("mask 10", 10);
  for (int game = 0; game < 20; ++game) {
    g.progress->CurrentRound(4);
    g.engine.random().Seed(static_cast<std::uint64_t>(game));
    g.game->Gamewon();
    EXPECT_EQ(TakeHeader(), "New Weapon\n Unlocked");
    EXPECT_EQ(Shown(), "smg") << "the first weapon of the catalogue wins";
    ExpectNoDrawSince(static_cast<std::uint64_t>(game));

    g.progress->CurrentRound(9);
    g.engine.random().Seed(static_cast<std::uint64_t>(game));
    g.game->Gamewon();
    EXPECT_EQ(TakeHeader(), "New Mask\n Unlocked");
    EXPECT_EQ(Shown(), "mask 10");
    ExpectNoDrawSince(static_cast<std::uint64_t>(game));
  }
}

// Counted over many games: about a quarter of the wins hint, always as "1 Rounds" (the plural
// stays), and the coin picks the weapon and the mask about equally.
TEST_F(Announcements, HintsComeWithTwentyFourWinsInAHundredAndFollowTheCoin) {
  AddWeapon("smg", 11);
  AddMask("mask 0", 0);
  AddMask("mask 11", 11);
  // One round before both items, hence the "1" in the header. The check is called directly,
  // without a win, so the round stays at 10 throughout.
  g.progress->CurrentRound(10);
  std::map<std::string, int> shown;
  int hints = 0;
  const int games = 40, winsPerGame = 50;
  for (int game = 0; game < games; ++game) {
    // Each game has its own seed, so the sample varies and still repeats from run to run.
    g.engine.random().Seed(static_cast<std::uint64_t>(1000 + game));
    for (int i = 0; i < winsPerGame; ++i) {
      g.game->CheckForUpcomingItems();
      const std::string header = TakeHeader();
      if (header.empty()) continue;
      ++hints;
      ASSERT_EQ(header, "1 Rounds\n To Unlock");
      ++shown[Shown()];
    }
  }
  const int wins = games * winsPerGame;
  // 24 in a hundred of 2000 is 480, so 400 to 560 is allowed. The standard deviation is about 19,
  // which leaves room for more than four of them.
  EXPECT_GT(hints, wins * 24 / 100 - 80);
  EXPECT_LT(hints, wins * 24 / 100 + 80);
  EXPECT_EQ(shown.size(), 2u) << "only the weapon and the mask one round away";
  for (const char* item : {"smg", "mask 11"}) {
    EXPECT_GT(shown[item], hints * 40 / 100) << item;
    EXPECT_LT(shown[item], hints * 60 / 100) << item;
  }
}

TEST_F(Announcements, WhenTheCoinPicksAKindWithNothingNearTheOtherKindIsHinted) {
  // 12 is two rounds from 10, the farthest distance that still gives a hint.
  AddWeapon("rifle", 12);
  AddMask("mask 0", 0);  // nothing near among the masks
  g.progress->CurrentRound(10);
  int hints = 0;
  for (int i = 0; i < 400; ++i) {
    g.game->CheckForUpcomingItems();
    const std::string header = TakeHeader();
    if (header.empty()) continue;
    ++hints;
    EXPECT_EQ(header, "2 Rounds\n To Unlock");
    EXPECT_EQ(Shown(), "rifle");
  }
  EXPECT_GT(hints, 40) << "both sides of the coin reach the weapon";
}

TEST_F(Announcements, ItemsThreeOrMoreRoundsAwayOrAlreadyPassedAreNeverHinted) {
  // The edges of the hint range: 13 is three rounds away, one too many, and 9 has passed already.
  AddWeapon("far weapon", 13);
  AddWeapon("old weapon", 9);
  AddMask("far mask", 15);
  g.progress->CurrentRound(10);
  for (int i = 0; i < 500; ++i) {
    g.game->CheckForUpcomingItems();
    ASSERT_EQ(TakeHeader(), "");
  }
  // These two skip the chance draw, so the answer no longer depends on luck.
  EXPECT_FALSE(g.game->CheckForUpcomingWeapons());
  EXPECT_FALSE(g.game->CheckForUpcomingMasks());
}

TEST_F(Announcements, TheUpcomingChecksSayWhetherTheyHinted) {
  AddWeapon("smg", 12);
  AddMask("mask 11", 11);
  g.progress->CurrentRound(10);
  EXPECT_TRUE(g.game->CheckForUpcomingWeapons());
  EXPECT_EQ(TakeHeader(), "2 Rounds\n To Unlock");
  EXPECT_EQ(Shown(), "smg");
  EXPECT_TRUE(g.game->CheckForUpcomingMasks());
  EXPECT_EQ(TakeHeader(), "1 Rounds\n To Unlock");
  EXPECT_EQ(Shown(), "mask 11");
  // The smg unlocks exactly now and the mask of round 11 has passed, so nothing is left to hint
  // at.
  g.progress->CurrentRound(12);
  EXPECT_FALSE(g.game->CheckForUpcomingWeapons()) << "unlocking now is no hint";
  EXPECT_EQ(TakeHeader(), "");
}

TEST_F(Announcements, AtTheLastRoundAnItemOfRoundSixtyIsAnnouncedAfterEveryWin) {
  // The first win moves the round from 59 to 60. The next two leave it there, so the laser's
  // unlock round matches again after each of them.
  AddWeapon("laser", 60);
  g.progress->CurrentRound(59);
  for (int win = 0; win < 3; ++win) {
    g.game->Gamewon();
    EXPECT_EQ(Round(), 60);
    EXPECT_EQ(TakeHeader(), "New Weapon\n Unlocked") << "win " << win;
    EXPECT_EQ(Shown(), "laser");
  }
}

}  // namespace
