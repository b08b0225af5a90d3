// A player made of code for the headless game: it looks at the scene and plays only through
// touches, as a person would. It starts the round with a shot, lines up with the nearest
// opponent ahead in its lane and fires (holding the right half for automatic weapons, tapping
// for the pistol kinds), steers away from a crowd it cannot kill in time, throws a grenade into
// a crowd, fetches ammunition packs when it runs dry, ends the tutorial's steering pause by
// steering, closes announcements and advertisements, and restarts once a round is over. With a
// shopping rule it first spends its gold in the menu's weapon shop, by tapping its buttons.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "tools/sim/replay.h"
#include "tools/sim/sim_shop.h"

namespace content {

class SimBot {
 public:
  static constexpr int kSteerFinger = 1;
  static constexpr int kFireFinger = 2;
  static constexpr int kTapFinger = 3;
  // Frames a person takes to react: after the scene appears, and before tapping restart.
  static constexpr int kFramesBeforeFirstShot = 45;
  static constexpr int kFramesBeforeRestart = 40;
  // Frames the menu's intro takes to uncover the menu, before the bot goes shopping.
  static constexpr int kFramesBeforeShopping = 170;
  // Frames between two taps in the shop, and the most taps one visit may take.
  static constexpr int kFramesBetweenShopTaps = 15;
  static constexpr int kMostShopTaps = 60;

  explicit SimBot(ShopStrategy shop = ShopStrategy::None) : shop_(shop) {}

  // Decides the touches for the engine's next frame and feeds them.
  void Act(engine::Engine& engine, TouchFeed& touches);

  // The line (world x) the bot steered for in its last frame.
  float targetX() const { return targetX_; }

 private:
  struct View;  // what the bot sees of the scene this frame

  bool CloseOverlays(engine::Engine& engine, TouchFeed& touches);
  void EndOfRound(engine::Engine& engine, const View& view, TouchFeed& touches);
  void Play(engine::Engine& engine, const View& view, TouchFeed& touches);
  // One frame of shopping in the menu; false once the visit is over.
  bool Shop(engine::Engine& engine, const View& view, TouchFeed& touches);
  // Taps a button once it is the one a touch at its middle would reach and it has stopped
  // moving; false while it is not.
  bool TapWhenSteady(engine::Engine& engine, engine::Button* button, TouchFeed& touches);
  float ChooseLine(const View& view) const;
  void Steer(engine::Engine& engine, const View& view, float toX, bool mustMove,
             TouchFeed& touches);
  void Fire(engine::Engine& engine, const View& view, bool wanted, TouchFeed& touches);
  // Asks for a tap at a screen pixel: the other fingers lift first, so it is the only touch.
  void Tap(engine::Engine& engine, engine::Vec2 pixel, TouchFeed& touches);
  void LiftAll(TouchFeed& touches);
  static engine::Vec2 Pixel(engine::Engine& engine, engine::Vec2 fraction);
  // A point (fractions of the screen) with x between x0 and x1 where nothing catches touches.
  std::optional<engine::Vec2> FreeSpot(engine::Engine& engine, float x0, float x1);

  ShopStrategy shop_;
  bool shopDone_ = false;
  int shopWait_ = 0;
  int shopTaps_ = 0;
  std::int32_t shownWeapon_ = 0;  // the weapon the shop's detail view shows
  std::optional<engine::Vec2> steadyAt_;
  int sceneLoad_ = -1;
  int framesInScene_ = 0;
  int framesSinceEnd_ = 0;
  int infoFrames_ = 0;
  std::optional<engine::Vec2> pendingTap_;  // fractions of the screen
  bool tapHeld_ = false;
  bool steerMoved_ = false;  // the steering finger moved last frame
  float targetX_ = 0;
  std::optional<engine::Vec2> fireSpot_;
  std::optional<engine::Vec2> steerSpot_;
  std::vector<engine::RaycastResult> hits_;
};

}  // namespace content
