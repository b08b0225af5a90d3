// A small headless game for tests: every manager the game controller sets up, with the real
// components, a two-weapon catalogue, progress in memory and no user interface that catches
// touches (add one with AddTouchBlocker). Nothing runs until the first Step: that frame's
// Start of the player sets the game up, as in the real scene.
//
//   GameFixture g;             // stored round 1 (no tutorial), the fixture's rifle equipped
//   g.Step();                  // the game is set up, state Start
//   g.Frame({g.Began(0, g.RightHalf())});  // one frame with exactly these touches
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "environment/EnvironmentManager.h"
#include "game/GameManager.h"
#include "game/GameResources.h"
#include "game/LevelManager.h"
#include "opponents/OpponentManager.h"
#include "opponents/SingleOpponent.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"
#include "ui/InGameUIManager.h"
#include "ui/MainMenuUIPanel.h"
#include "ui/TutorialManager.h"

namespace horde::testing {

struct FixtureOptions {
  std::int32_t currentRound = 1;  // stored round; 0 runs the tutorial
  std::int32_t selectedWeapon = 0;
  bool muted = false;
  // The opponent catalogue's template: a bare marker that the spawner may place anywhere
  // without touching anything (default), or the road's walking zombie.
  bool realOpponents = false;
};

class GameFixture {
 public:
  // The fixture's weapons, by id. Rifle: Auto, 5 rounds, damage 1, a shot every 0.1 s.
  // Pistol: Pistol, 3 rounds, damage 2, a shot every 0.25 s.
  static constexpr std::int32_t kRifle = 0;
  static constexpr std::int32_t kPistol = 1;
  // One layout unit a pixel; a hundredth of the width is 4.8 pixels.
  static constexpr int kScreenWidth = 480;
  static constexpr int kScreenHeight = 960;
  static constexpr float kFrameTime = 1.0f / 50.0f;  // one physics step a frame

  explicit GameFixture(FixtureOptions options = {});
  GameFixture(const GameFixture&) = delete;

  engine::Engine engine;
  engine::Headless headless{engine, kFrameTime};

  engine::Ref<GameManager> game;
  engine::Ref<GameResources> resources;
  engine::Ref<PlayerprefsManager> progress;
  engine::Ref<SoundManager> sound;
  engine::Ref<PlayerController> player;
  engine::Ref<InGameUIManager> display;
  engine::Ref<TutorialManager> tutorial;
  engine::Ref<LevelManager> level;
  engine::Ref<OpponentManager> spawner;
  engine::Ref<EnvironmentManager> ground;

  // Frames with the touches of the headless touch tracker (headless.touches).
  void Step(int frames = 1) { headless.Step(frames); }
  void RunSeconds(float seconds) { headless.RunSeconds(seconds); }
  // One frame with exactly these touches (the tracker is bypassed).
  void Frame(std::vector<engine::Touch> touches);
  // The same touches for several frames.
  void Frames(int count, const std::vector<engine::Touch>& touches);

  static engine::Touch Began(int finger, engine::Vec2 at);
  static engine::Touch Moved(int finger, engine::Vec2 at, engine::Vec2 delta);
  static engine::Touch Stationary(int finger, engine::Vec2 at);
  static engine::Touch Ended(int finger, engine::Vec2 at);
  static engine::Touch Canceled(int finger, engine::Vec2 at);
  // Screen points well inside each half.
  static engine::Vec2 LeftHalf() { return {kScreenWidth * 0.25f, kScreenHeight * 0.5f}; }
  static engine::Vec2 RightHalf() { return {kScreenWidth * 0.75f, kScreenHeight * 0.5f}; }

  // An opponent at a world position with this much life, standing still unless told to walk.
  SingleOpponent& AddOpponent(engine::Vec3 at, float life = 1,
                              OpponentAttackType attack = OpponentAttackType::Idle);
  // A body with a trigger volume and a tag, e.g. "FinishLine" or "Ammo".
  engine::GameObject& AddTagged(const std::string& tag, engine::Vec3 at);
  // A user-interface element that catches touches over the given screen rectangle (pixels).
  engine::GameObject& AddTouchBlocker(engine::Rect screen);

  // How many times a clip was asked to play since the start (or the last ClearSounds).
  int Played(const std::string& clip);
  void ClearSounds() { engine.audio().ClearPlayed(); }

  std::string AmmoText() const { return display->ammoStatus->text; }
  std::string KillsText() const { return display->currentKills->text; }

 private:
  engine::Ref<engine::GameObject> canvas_;
};

}  // namespace horde::testing
