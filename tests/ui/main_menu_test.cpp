// The main menu: its intro on every showing, the weapon-button wiggle, the round text, the sound
// toggle, opening and closing the shop, the back key, and a game started before the intro ends.
#include <gtest/gtest.h>

#include <cmath>

#include "content/art/art.h"
#include "tests/ui/screens_fixture.h"

namespace {

using engine::Vec2;
using horde::GameState;
using horde::InGameUIPanels;
using horde::testing::FixtureOptions;
using horde::testing::GameFixture;
using horde::testing::ScreensGame;
using Phase = horde::TutorialManager::TutorialPhases;

// The fixture's screen is 960 pixels high: off screen is 960 + 96 layout units away.
constexpr float kOffScreen = 1056;

// Height of the cover in layout units: 0 fills the screen, negative is below it, and 2000 is where
// the reveal leaves it, out of sight above.
float CoverY(ScreensGame& s) { return s.menu().loadingPanel->anchoredPosition.y; }
float ShopY(ScreensGame& s) { return s.menu().weaponsPanel->anchoredPosition.y; }
bool ButtonsShown(ScreensGame& s) { return s.menu().buttons->activeSelf(); }

TEST(MainMenuIntro, CoversPausesShowsTheButtonsThenReveals) {
  ScreensGame s;
  s.Step();
  // The tolerance of a tenth allows for the first step having already moved the cover a little.
  EXPECT_LT(CoverY(s), -kOffScreen * 0.9f) << "starts below the screen";
  EXPECT_FALSE(ButtonsShown(s));
  EXPECT_FALSE(s.menu().weaponsPanel->gameObject().activeSelf());
  EXPECT_EQ(ShopY(s), -kOffScreen);
  s.RunSeconds(1.0f);
  EXPECT_EQ(CoverY(s), 0) << "the cover fills the screen after 1 s";
  // The three short runs bracket the end of the pause at 1.5 s: at about 1.4 s the buttons must
  // still be hidden, at about 1.6 s they must be there.
  s.RunSeconds(0.4f);
  EXPECT_FALSE(ButtonsShown(s)) << "still in the half-second pause";
  s.RunSeconds(0.2f);
  EXPECT_TRUE(ButtonsShown(s));
  EXPECT_FALSE(s.tutorial().fireTutorialPanel->activeSelf());
  s.RunSeconds(1.0f);
  EXPECT_EQ(CoverY(s), 2000);
}

TEST(MainMenuIntro, TutorialRoundShowsTheFireLessonInsteadOfTheButtons) {
  // A stored round of 0 is what makes this the tutorial; the intro's timing is the same as with
  // the buttons, so the lesson is checked on either side of 1.5 s.
  ScreensGame s(FixtureOptions{.currentRound = 0});
  s.Step();
  s.RunSeconds(1.4f);
  EXPECT_FALSE(s.tutorial().fireTutorialPanel->activeSelf());
  s.RunSeconds(0.2f);
  EXPECT_TRUE(s.tutorial().fireTutorialPanel->activeSelf());
  EXPECT_EQ(s.tutorial().CurrenttutPhase(), Phase::Fire);
  s.RunSeconds(1.2f);
  EXPECT_FALSE(ButtonsShown(s));
  EXPECT_EQ(CoverY(s), 2000);
}

TEST(MainMenuIntro, ShowsTheRoundAboutToBePlayed) {
  // The stored round counts from zero and the text from one, so a stored 7 reads "Round 8".
  for (auto [stored, text] : {std::pair{0, "Round 1"}, std::pair{7, "Round 8"}}) {
    ScreensGame s(FixtureOptions{.currentRound = stored});
    s.Step();
    EXPECT_EQ(s.menu().currentRound->text, text);
  }
}

TEST(MainMenuIntro, WeaponButtonWigglesOnlyWhileAnUpgradeIsAffordable) {
  // The two amounts sit on either side of the price limit: 75 is just enough for an upgrade and 74
  // is one short.
  for (int gold : {75, 74}) {
    ScreensGame s;
    s.progress().PlayerGold(gold);
    s.Step();
    float largest = 0;
    for (int i = 0; i < 60; ++i) {
      s.Step();
      const engine::Quat q = s.menu().selectWeaponButton->transform().localRotation;
      // The angle of a quaternion carries no direction, so swings to the left and right both count
      // as positive, and the largest over 60 frames is the width of the wiggle.
      largest = std::max(largest, glm::degrees(glm::angle(q)));
    }
    if (gold == 75) {
      EXPECT_GT(largest, 2) << "equality counts as affordable";
      // The small excess over 10 degrees leaves room for rounding in the conversion from the
      // quaternion.
      EXPECT_LE(largest, 10.01f);
    } else {
      EXPECT_EQ(largest, 0);
    }
  }
}

TEST(MainMenuIntro, EveryShowingRestartsTheIntroAndHidingPutsTheCoverBack) {
  ScreensGame s;
  s.Step();
  s.RunSeconds(3);
  ASSERT_TRUE(ButtonsShown(s));
  s.display().ActivatePanel(InGameUIPanels::GameOver);
  EXPECT_FALSE(ButtonsShown(s));
  EXPECT_EQ(CoverY(s), 0);
  s.display().ActivatePanel(InGameUIPanels::MainMenu);
  // Exact, unlike after a first step, because no frame has run since the menu was shown again.
  EXPECT_EQ(CoverY(s), -kOffScreen);
  s.RunSeconds(1.2f);
  EXPECT_FALSE(ButtonsShown(s));
  s.RunSeconds(0.4f);
  EXPECT_TRUE(ButtonsShown(s));
}

TEST(MainMenuIntro, GameStartedBeforeTheIntroEndsStopsIt) {
  // Round 0 would end the intro with the fire lesson and round 3 with the buttons, so both endings
  // are shown to be cancelled.
  for (int round : {0, 3}) {
    ScreensGame s(FixtureOptions{.currentRound = round});
    s.Step();
    s.RunSeconds(0.5f);
    // High on the right half: the rising cover has not reached it yet.
    const Vec2 top{GameFixture::kScreenWidth * 0.75f, GameFixture::kScreenHeight * 0.95f};
    // The touch must land on no UI element, otherwise it would not count as a tap on the game and
    // the test would say nothing about starting.
    ASSERT_TRUE(s.HitsAt(top).empty());
    s.g.Frame({GameFixture::Began(0, top)});
    s.g.Frame({GameFixture::Ended(0, top)});
    ASSERT_EQ(s.g.game->gameState, GameState::Playing);
    EXPECT_FALSE(s.menu().gameObject().activeSelf());
    s.RunSeconds(0.9f);
    EXPECT_FALSE(ButtonsShown(s));
    EXPECT_NE(s.tutorial().CurrenttutPhase(), Phase::Fire) << "no fire lesson after the start";
    EXPECT_FALSE(s.tutorial().fireTutorialPanel->activeSelf());
    // Carries the run well past the 1.5 s mark, where an intro still running would have brought up
    // the buttons.
    s.RunSeconds(2);
    EXPECT_FALSE(ButtonsShown(s));
  }
}

TEST(MainMenuSound, FirstRunClicksWithSoundOnAndTheToggleClicksOnlyWhenTurningOn) {
  ScreensGame s;
  s.Step();
  EXPECT_EQ(s.Clicks(), 1);
  EXPECT_EQ(s.menu().soundButtonImage->sprite, content::FindSprite("icon_sound_on"));
  s.RunSeconds(3);
  // Drops the click of the first run and the music's first start, so the counts below belong to
  // the two presses.
  s.g.ClearSounds();

  s.Press(*s.screens.mainMenu.soundButton);
  EXPECT_TRUE(s.progress().IsMuted());
  // By the time a click could sound the game is already muted, so turning the sound off is silent.
  EXPECT_EQ(s.Clicks(), 0);
  EXPECT_EQ(s.menu().soundButtonImage->sprite, content::FindSprite("icon_sound_off"));

  s.Press(*s.screens.mainMenu.soundButton);
  EXPECT_FALSE(s.progress().IsMuted());
  EXPECT_EQ(s.Clicks(), 1);
  EXPECT_EQ(s.menu().soundButtonImage->sprite, content::FindSprite("icon_sound_on"));
  EXPECT_EQ(s.g.Played("music_background"), 1) << "the music starts again";
}

TEST(MainMenuSound, MutedAtStartShowsTheOffPictureSilently) {
  ScreensGame s(FixtureOptions{.muted = true});
  s.Step();
  EXPECT_EQ(s.Clicks(), 0);
  EXPECT_EQ(s.menu().soundButtonImage->sprite, content::FindSprite("icon_sound_off"));
}

TEST(MainMenuShop, OpensFromBelowLeavesUpwardsAndComesBackFromAbove) {
  ScreensGame s;
  s.Step();
  s.RunSeconds(3);
  s.g.ClearSounds();
  s.Press(*s.screens.mainMenu.weaponButton);
  EXPECT_EQ(s.Clicks(), 2) << "the opening and the shown weapon each click";
  EXPECT_TRUE(s.menu().weaponsPanel->gameObject().activeSelf());
  // The list is filled on opening, with one child for each weapon in the resources.
  EXPECT_EQ(s.shop().weaponsParent->transform().childCount(),
            static_cast<int>(s.g.resources->weapons.weapons.size()));
  s.RunSeconds(0.1f);
  EXPECT_LT(ShopY(s), 0);
  s.RunSeconds(1);
  EXPECT_EQ(ShopY(s), 0);

  s.g.ClearSounds();
  s.Press(*s.screens.mainMenu.shopExit);
  EXPECT_EQ(s.Clicks(), 2) << "the exit button and the closing each click";
  s.RunSeconds(1.1f);
  // Leaving upwards parks the shop at +1056 rather than back at -1056, which is why the next
  // opening comes from above.
  EXPECT_EQ(ShopY(s), kOffScreen);
  EXPECT_TRUE(s.menu().weaponsPanel->gameObject().activeSelf()) << "stays shown, off screen";

  s.menu().WeaponsPanelPressed();
  // Looks early in the slide, while the sign of the position still tells which side the shop is
  // coming from.
  s.RunSeconds(0.1f);
  EXPECT_GT(ShopY(s), 0) << "the second opening comes down from above";
}

TEST(MainMenuBackKey, QuitsOnlyWhileTheMenuIsShown) {
  for (bool playing : {false, true}) {
    ScreensGame s;
    s.Step();
    // Starting the game hides the menu, so the same key press must then leave the application
    // running.
    if (playing) s.g.game->StartGame();
    s.g.headless.PressKey(engine::KeyCode::Escape);
    s.Step();
    EXPECT_EQ(s.engine().application().quitRequested, !playing);
  }
}

}  // namespace
