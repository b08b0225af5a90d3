// The in-game display: panel switching, the read-outs, the grenade refill, the end panels with
// their fills and figure, the restart and home buttons, and the frames-per-second read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/audio/sounds.h"
#include "content/scene/services.h"
#include "tests/ui/screens_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using horde::GameState;
using horde::InGameUIPanels;
using horde::testing::FixtureOptions;
using horde::testing::GameFixture;
using horde::testing::ScreensGame;

// Which of the four panels are shown, as "GameOver Gamewon MainMenu Playing" flags.
std::string Shown(horde::InGameUIManager& d) {
  // The flags follow the order of the list below, so "0100" means the round-complete panel alone.
  // activeSelf reads each panel's own switch, whatever its parents are set to.
  std::string s;
  for (const auto& panel : {d.gameOverPanel, d.gameWonPanel, d.mainMenuPanel, d.playingPanel})
    s += panel->activeSelf() ? '1' : '0';
  return s;
}

TEST(InGameDisplay, FreshInstallShowsRoundsOneAndTwoNoKillsAndOnlyTheMenu) {
  // The stored number counts rounds already won, so 0 reads as round 1 now and round 2 next.
  ScreensGame s(FixtureOptions{.currentRound = 0});
  s.Step();
  horde::InGameUIManager& d = s.display();
  EXPECT_EQ(d.currentRoundText->text, "1");
  EXPECT_EQ(d.nextRoundText->text, "2");
  EXPECT_EQ(d.currentKills->text, "0");
  EXPECT_EQ(d.activePanel, InGameUIPanels::MainMenu);
  EXPECT_EQ(Shown(d), "0010");
  EXPECT_EQ(d.levelProgressBar->fillAmount(), 0);
  EXPECT_EQ(d.deadEffect->fillAmount(), 0);
  EXPECT_EQ(d.gameWonBg->fillAmount(), 0);
}

TEST(InGameDisplay, ActivatePanelShowsExactlyTheChosenPanel) {
  struct Case {
    InGameUIPanels panel;
    const char* shown;
  };
  ScreensGame s;
  s.Step();
  // Each case starts from the panel the one before left open, so it also shows that the old panel
  // is closed. None comes last and must close the menu.
  for (Case c : {Case{InGameUIPanels::Playing, "0001"}, Case{InGameUIPanels::GameOver, "1000"},
                 Case{InGameUIPanels::Gamewon, "0100"}, Case{InGameUIPanels::MainMenu, "0010"},
                 Case{InGameUIPanels::None, "0000"}}) {
    s.display().ActivatePanel(c.panel);
    EXPECT_EQ(s.display().activePanel, c.panel);
    EXPECT_EQ(Shown(s.display()), c.shown) << static_cast<int>(c.panel);
  }
}

TEST(InGameDisplay, FirstWinNamesTheRoundJustCompletedWhileTheBackgroundFills) {
  ScreensGame s(FixtureOptions{.currentRound = 0});
  s.Step();
  s.g.game->gameState = GameState::Playing;
  s.display().ActivatePanel(InGameUIPanels::Playing);
  // The header is made from the stored round plus one, before the reward raises it: 0 gives "Round
  // 1", and the store then holds 1. With the reward first, the header would read "Round 2".
  s.g.game->Gamewon();
  EXPECT_EQ(s.display().activePanel, InGameUIPanels::Gamewon);
  EXPECT_EQ(Shown(s.display()), "0100");
  EXPECT_EQ(s.display().headerText->text, "Round 1\nComplete");
  EXPECT_EQ(s.progress().CurrentRound(), 1) << "the reward came after the header";
  // The fill is under way at 0.3 s and complete by 0.6 s, so the two checks bracket its length
  // without fixing the exact frame.
  s.RunSeconds(0.3f);
  EXPECT_GT(s.display().gameWonBg->fillAmount(), 0);
  EXPECT_LT(s.display().gameWonBg->fillAmount(), 1);
  s.RunSeconds(0.3f);
  EXPECT_EQ(s.display().gameWonBg->fillAmount(), 1);
  EXPECT_EQ(s.display().deadEffect->fillAmount(), 0);
}

TEST(InGameDisplay, DeathShowsGameOverWhileTheOverlayFills) {
  ScreensGame s;
  s.Step();
  s.display().ActivatePanel(InGameUIPanels::Playing);
  // Only the display is told of the death; the player itself is untouched, so the panel and its
  // overlay are tested by themselves.
  s.display().PlayerDeath();
  EXPECT_EQ(s.display().activePanel, InGameUIPanels::GameOver);
  EXPECT_EQ(Shown(s.display()), "1000");
  s.RunSeconds(0.3f);
  EXPECT_GT(s.display().deadEffect->fillAmount(), 0);
  EXPECT_LT(s.display().deadEffect->fillAmount(), 1);
  s.RunSeconds(0.3f);
  EXPECT_EQ(s.display().deadEffect->fillAmount(), 1);
}

TEST(InGameDisplay, AmmoReadsLoadedRoundsOverSpareRounds) {
  struct Case {
    int loaded, spareMags, perMag;
    const char* text;
  };
  ScreensGame s;
  s.Step();
  horde::PlayerController& p = *s.g.player;
  // The second number is spare magazines times magazine size: 2 times 30 gives 60. With no spares
  // it is 0 whatever the size.
  for (Case c : {Case{12, 2, 30, "12/60"}, Case{30, 0, 30, "30/0"}, Case{0, 0, 12, "0/0"}}) {
    p.leftAmmoInCurrentMag = c.loaded;
    p.weaponMagsLeft = c.spareMags;
    p.bulletCountInSingleMag = c.perMag;
    s.display().UpdateAmmo();
    EXPECT_EQ(s.display().ammoStatus->text, c.text);
  }
  // The argument is the total to show, not an amount to add.
  s.display().UpdateKills(17);
  EXPECT_EQ(s.display().currentKills->text, "17");
}

TEST(InGameDisplay, ProgressBarFollowsTheRunAndStaysFullPastTheLine) {
  struct Case {
    float z, fill;
  };
  ScreensGame s;
  s.Step();
  s.g.level->levelDistance = 40;
  // The fill is the distance run divided by the level's length: 10 of 40 is 0.25. At 55 the
  // quotient would be 1.375, and it is held at 1.
  for (Case c : {Case{0, 0}, Case{10, 0.25f}, Case{40, 1}, Case{55, 1}}) {
    s.g.player->transform().setPosition(Vec3(0, 0, c.z));
    s.display().UpdateProgress();
    EXPECT_FLOAT_EQ(s.display().levelProgressBar->fillAmount(), c.fill) << c.z;
  }
}

class GrenadeButton : public testing::Test {
 protected:
  GrenadeButton() {
    s.Step();
    button = s.screens.inGame.grenadeButton;
  }
  float Fill() { return s.display().grenadeProgressImage->fillAmount(); }
  ScreensGame s;
  engine::Ref<engine::Button> button;
};

TEST_F(GrenadeButton, RefillsOnlyOnceTheRoundRuns) {
  // The playing panel may be up before the round starts: the refill waits for Playing.
  s.display().ActivatePanel(InGameUIPanels::Playing);
  // Longer than the full refill of about 15 s, so a refill that had started too early would be
  // complete by now.
  s.RunSeconds(20);
  EXPECT_EQ(Fill(), 0);
  EXPECT_FALSE(button->interactable);
  s.g.game->gameState = GameState::Playing;
  // Half of 15 s gives a fill of 0.5. The further 7.6 s make 15.1 s in all, a little past the end,
  // so that rounding of frame times does not matter.
  s.RunSeconds(7.5f);
  EXPECT_NEAR(Fill(), 0.5f, 0.01f) << "a linear refill";
  EXPECT_FALSE(button->interactable);
  s.RunSeconds(7.6f);
  EXPECT_EQ(Fill(), 1);
  EXPECT_TRUE(button->interactable);
}

TEST_F(GrenadeButton, FirstGrenadeIsReadyFifteenSecondsAfterTheFirstShot) {
  s.RunSeconds(2.6f);  // the menu's intro has revealed the screen
  // The touch going down is enough to start the round; the release in the next frame only ends the
  // firing.
  s.g.Frame({GameFixture::Began(0, GameFixture::RightHalf())});
  ASSERT_EQ(s.g.game->gameState, GameState::Playing);
  s.g.Frame({GameFixture::Ended(0, GameFixture::RightHalf())});
  // Not ready after 14.8 s but ready 0.3 s later, which places the end of the refill between 14.8
  // s and 15.1 s.
  s.RunSeconds(14.8f);
  EXPECT_FALSE(button->interactable);
  s.RunSeconds(0.3f);
  EXPECT_TRUE(button->interactable);
}

TEST_F(GrenadeButton, RefillStandsStillWhileGameTimeIsStopped) {
  s.g.game->StartGame();
  s.RunSeconds(3);
  const float before = Fill();
  // The refill runs on scaled time, so it gains nothing at scale 0 and the two values can be
  // compared exactly.
  s.engine().time().timeScale = 0;
  s.RunSeconds(5);
  EXPECT_EQ(Fill(), before);
  s.engine().time().timeScale = 1;
  s.RunSeconds(3);
  EXPECT_GT(Fill(), before);
}

TEST_F(GrenadeButton, PressingItThrowsAndStartsTheRefillAgain) {
  s.g.game->StartGame();
  s.RunSeconds(15.1f);
  ASSERT_TRUE(button->interactable);
  // Sounds from the start of the round are dropped, so the count below covers the presses alone.
  s.g.ClearSounds();
  s.Press(*button);
  EXPECT_EQ(s.g.Played("grenade_throw"), 1) << "the player's throw started";
  EXPECT_FALSE(button->interactable);
  // Not compared with exactly 0, since the new refill may already have gained a frame or so during
  // the press.
  EXPECT_LT(Fill(), 0.01f);
  s.Press(*button);  // refused while it refills
  s.RunSeconds(3);
  EXPECT_EQ(s.g.Played("grenade_throw"), 1);
  // Together with the 3 s above this makes 15.2 s since the throw, enough for a whole refill.
  s.RunSeconds(12.2f);
  EXPECT_TRUE(button->interactable);
}

TEST(RoundCompleteFigure, SwaysWhileShownAndStartsFromRestEachTime) {
  ScreensGame s;
  s.Step();
  horde::GameWonPanel& figure = *s.screens.inGame.gameWonFigure;
  // Both lambdas read the rotation anew at each call, so comparisons see the present pose and not
  // a saved one.
  auto bodyZ = [&] { return figure.zombieBody->transform().localRotation; };
  auto armZ = [&] { return figure.zombieArm->transform().localRotation; };
  // The quaternion's parts are given with w first, so this is no rotation at all.
  const engine::Quat rest(1, 0, 0, 0);

  s.display().ActivatePanel(InGameUIPanels::Gamewon);
  s.RunSeconds(1.5f);
  const engine::Quat bodyMid = bodyZ();
  EXPECT_GT(std::abs(glm::angle(bodyMid)), 0.01f);
  EXPECT_GT(std::abs(glm::angle(armZ())), 0.001f);
  // The body turns towards -10 degrees about z, no further.
  EXPECT_LE(glm::degrees(glm::angle(bodyMid)), 10.01f);

  // No frame runs between the switch and the two checks, so closing the panel must itself put the
  // figure back to rest.
  s.display().ActivatePanel(InGameUIPanels::GameOver);
  EXPECT_EQ(bodyZ(), rest);
  EXPECT_EQ(armZ(), rest);
  s.RunSeconds(1);
  EXPECT_EQ(bodyZ(), rest) << "the sway stopped with the panel";

  s.display().ActivatePanel(InGameUIPanels::Gamewon);
  s.RunSeconds(1.5f);
  // The same 1.5 s gives the same angle only if the sway began from the same pose; going on from
  // where it stopped would give another.
  EXPECT_NEAR(glm::angle(bodyZ()), glm::angle(bodyMid), 1e-4f) << "started again from rest";
}

TEST(FrameRateReadout, SmoothsRealFrameTimeEvenWithTheGamePaused) {
  ScreensGame s;
  horde::FPSDisplay& fps = *s.screens.fps;
  // Stopped before the first frame, so any value measured below must come from real time and not
  // from game time.
  s.engine().time().timeScale = 0;
  s.Step();
  // A tenth of the way from 0 to the 20 ms frame.
  EXPECT_FLOAT_EQ(fps.deltaTime, 0.002f);
  EXPECT_FLOAT_EQ(fps.msec, 2);
  EXPECT_FLOAT_EQ(fps.fps, 500);
  EXPECT_EQ(fps.fpsDisplayText->text, "500");
  // Each frame closes a tenth of the remaining gap, so after 400 frames what is left is
  // negligible: 20 ms a frame reads as 50.
  s.Step(400);
  EXPECT_NEAR(std::stof(fps.fpsDisplayText->text), 50, 0.01f);
  fps.deltaTime = 0.03f;
  // The call both returns the rate, 1 / 0.03, and refreshes msec from the same smoothed time,
  // which the next line checks.
  EXPECT_NEAR(fps.CalculateFPS(), 33.3333f, 1e-3f);
  EXPECT_FLOAT_EQ(fps.msec, 30);
}

// A registered scene, as the game has one, so that restart and home can reload it: the
// services survive reloads, the display is rebuilt each time.
class EndButtons : public testing::Test {
 protected:
  EndButtons() {
    // The client is shared by the whole process, so requests and a shown panel from another test
    // would carry over without a reset here and in the destructor.
    engine::HouseAdsClient::Shared()->Reset();
    e.input().SetScreenSize(540, 960);
    // The builder is kept and called again at each load, so everything it captures must live as
    // long as the engine.
    e.RegisterScene("Game", [this](engine::Engine& eng) { Build(eng); });
    e.LoadScene("Game");
    h.Step();
  }
  ~EndButtons() override { engine::HouseAdsClient::Shared()->Reset(); }

  void Build(engine::Engine& eng) {
    engine::Scene& scene = eng.scene();
    // Built at the first load only. The services object survives reloads, and the sound and
    // advertisement objects hang below it and survive with it; building them again would make
    // doubles.
    if (!horde::SoundManager::Instance) {
      engine::GameObject& services = scene.CreateObject("Services");
      services.DontDestroyOnLoad();
      services.AddComponent<horde::PlayerprefsManager>();
      horde::AddSoundManager(scene.CreateObject("Sound", &services.transform()),
                             content::ManagerClips(content::GameSounds()));
      content::BuildAdsManager(scene, services.transform());
    }
    engine::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // Overwritten at each load. A reference copied out of ui before a reload still means the old
    // display, so tests read ui again afterwards.
    ui = content::BuildInGameUI(scene, canvas.transform());
    ui.manager->mainMenuPanel = scene.CreateObject("Menu", &canvas.transform()).ref();
  }
  // Taps the middle of the button as it lies on the screen. The tap leaves the release for the
  // next frame, so each caller steps once more before looking for the effect.
  void Press(const engine::Ref<engine::Button>& b) {
    const engine::Rect r = b->GetComponent<engine::RectTransform>()->screenRect();
    h.Tap({r.x + r.width / 2, r.y + r.height / 2});
  }
  int Clicks() {
    int n = 0;
    for (const auto& p : e.audio().played()) n += p.clip == "button_click";
    return n;
  }
  // Returns the live counters. A test that wants a state to compare with must copy it, or the old
  // numbers would move along with the new.
  const engine::HouseAdsClient::Requests& Asked() {
    return engine::HouseAdsClient::Shared()->requests();
  }

  engine::Engine e;
  engine::Headless h{e};
  content::InGameUiRefs ui;
};

TEST_F(EndButtons, RestartClicksAsksForAnAdAndReloadsInTheSameFrame) {
  ui.manager->ActivatePanel(InGameUIPanels::GameOver);
  const int loads = Asked().interstitialLoads;
  e.audio().ClearPlayed();
  Press(ui.gameOverRestart);  // down this frame; the release clicks in the next
  // The one load so far is the fixture's own: pressing down has not reloaded anything.
  ASSERT_EQ(e.sceneLoadCount(), 1);
  h.Step();
  EXPECT_EQ(e.sceneLoadCount(), 2) << "reloaded at the end of the frame of the click";
  EXPECT_EQ(Clicks(), 1);
  // The fixture ran only one frame, too few for an advertisement to arrive, so the restart asks
  // for another load and shows nothing.
  EXPECT_EQ(Asked().interstitialLoads, loads + 1) << "nothing was loaded yet: a load instead";
  EXPECT_FALSE(engine::HouseAdsClient::Shared()->shownPanel());
}

TEST_F(EndButtons, RestartWithAnAdLoadedShowsItOverTheReloadedGame) {
  // Gives the advertisement time to load, which decides between showing one and asking for one at
  // the restart.
  h.RunSeconds(1);
  ASSERT_TRUE(engine::HouseAdsClient::Shared()->IsInterstitialReady());
  ui.manager->ActivatePanel(InGameUIPanels::Gamewon);
  Press(ui.gameWonRestart);
  h.Step();
  EXPECT_EQ(e.sceneLoadCount(), 2);
  h.Step();
  engine::Ref<engine::GameObject> ad = engine::HouseAdsClient::Shared()->shownPanel();
  ASSERT_TRUE(ad) << "the advertisement outlived the reload";
  EXPECT_TRUE(ad->activeInHierarchy());
}

TEST_F(EndButtons, HomeOnlyClicksThenGoesBackToTheMenuWithoutAnAd) {
  h.RunSeconds(1);
  // A copy, not a reference, so that it keeps the counts from before both presses.
  const engine::HouseAdsClient::Requests before = Asked();
  for (bool won : {false, true}) {
    // Each press reloads the scene, so the display is fetched afresh every time.
    ui.manager->ActivatePanel(won ? InGameUIPanels::Gamewon : InGameUIPanels::GameOver);
    const int loadsBefore = e.sceneLoadCount();
    e.audio().ClearPlayed();
    ui.manager->HomeButtonPressed();
    EXPECT_EQ(Clicks(), 1);
    // A reload asked for by the handler would happen at the end of this frame, so the unchanged
    // count shows that it asked for none.
    h.Step();
    EXPECT_EQ(e.sceneLoadCount(), loadsBefore) << "the handler alone reloads nothing";
    Press(won ? ui.gameWonHome : ui.gameOverHome);
    h.Step();
    EXPECT_EQ(e.sceneLoadCount(), loadsBefore + 1) << "the scene's binding reloads";
  }
  // Neither a load nor a show was added, over both panels and both reloads.
  EXPECT_EQ(Asked().interstitialLoads, before.interstitialLoads);
  EXPECT_EQ(Asked().interstitialShows, before.interstitialShows);
}

}  // namespace
