// The shared test game (tests/support/game_fixture.h) with the real screens of the game in
// place of its bare display: the canvas that content::BuildScreens lays out, wired to the game
// controller as the scene does, and the advertising manager on our house client.
//
//   ScreensGame s({.currentRound = 0});  // the tutorial round
//   s.Step();                            // set-up: the menu's intro begins
//   s.RunSeconds(2.6f);                  // the intro has revealed the menu
#pragma once

#include <string>
#include <vector>

#include "content/scene/ui_layout.h"
#include "platform/ads_client.h"
#include "services/AdsManager.h"
#include "tests/support/game_fixture.h"
#include "ui/FPSDisplay.h"
#include "ui/GameWonPanel.h"
#include "ui/InfoPanel.h"
#include "ui/WeaponsPanel.h"

namespace horde::testing {

class ScreensGame {
 public:
  explicit ScreensGame(FixtureOptions options = {});
  ~ScreensGame();
  ScreensGame(const ScreensGame&) = delete;

  GameFixture g;
  content::ScreensRefs screens;
  engine::Ref<AdsManager> ads;

  engine::Engine& engine() { return g.engine; }
  InGameUIManager& display() { return *screens.inGame.manager; }
  MainMenuUIPanel& menu() { return *screens.mainMenu.menu; }
  WeaponsPanel& shop() { return *screens.mainMenu.shop; }
  TutorialManager& tutorial() { return *screens.tutorial; }
  PlayerprefsManager& progress() { return *g.progress; }
  static engine::HouseAdsClient& AdClient() { return *engine::HouseAdsClient::Shared(); }

  void Step(int frames = 1) { g.Step(frames); }
  void RunSeconds(float seconds) { g.RunSeconds(seconds); }
  // A tap at a screen point: down in one frame, up in the next.
  void Tap(engine::Vec2 at) {
    g.headless.Tap(at);
    g.Step();
  }
  // Taps the middle of a button's element on screen.
  void Press(const engine::Button& button);

  // Button clicks heard since the start (or the last ClearSounds).
  int Clicks() { return g.Played("button_click"); }
  // Names of the elements under a screen point, topmost first.
  std::vector<std::string> HitsAt(engine::Vec2 screenPoint);
};

}  // namespace horde::testing
