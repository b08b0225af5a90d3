// What the window backend does that needs no window: command-line options, small finger ids for
// the device's touches, the keyboard as touches for desktop players, and scripted touches for
// the smoke check.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/scene.h"
#include "platform/touch_tracker.h"

namespace engine {

struct WindowOptions {
  struct Screenshot {
    std::uint64_t afterFrames = 0;
    std::string file;
  };
  bool fullscreen = false;
  int width = 540;  // window size in screen units before the platform's scaling
  int height = 960;
  std::string prefsPath;  // empty: DefaultPrefsPath
  std::string assetsDir;  // empty: the game's own
  std::vector<Screenshot> screenshots;
  std::uint64_t frames = 0;  // quit after this many frames; 0 runs until closed
  std::string scriptPath;
  int benchFrames = 0;     // > 0: time this many frames of the benchmark scene, then quit
  bool benchGame = false;  // time the game's scene instead, once it has run for a while
  bool demo = false;       // the renderer's demo scene instead of the game
  // Every frame is 1/60 s of game time whatever the clock says, and the random source starts
  // from `seed`: a --script then plays the same game as horde-run-sim with that seed.
  bool steady = false;
  std::optional<std::uint64_t> seed;
};

// --fullscreen, --size WxH, --prefs PATH, --assets DIR, --screenshot-after N and --screenshot
// FILE (repeatable, paired in order), --frames N, --script FILE, --bench-frames N, --bench-game,
// --demo, --steady, --seed N.
// Returns false with a message on an unknown option or a bad value.
bool ParseWindowOptions(int argc, const char* const* argv, WindowOptions& out, std::string& error);

// $XDG_DATA_HOME/horde-run/prefs.sqlite, else ~/.local/share/horde-run/prefs.sqlite (either
// argument may be null or empty).
std::string DefaultPrefsPath(const char* xdgDataHome, const char* home);

// Device finger ids (large and arbitrary) as small ones: the smallest free id from 0 up, given
// back when the finger lifts.
class FingerIds {
 public:
  int Acquire(std::int64_t device);
  std::optional<int> Find(std::int64_t device) const;
  std::optional<int> Release(std::int64_t device);
  bool empty() const { return ids_.empty(); }

 private:
  std::vector<std::pair<std::int64_t, int>> ids_;
};

// The parts a desktop player plays with keys, as read for this frame.
struct DesktopKeys {
  bool left = false;     // a left key held
  bool right = false;    // a right key held
  bool fire = false;     // a fire key held
  bool grenade = false;  // a grenade key went down this frame
};

// Which keys play which part; the game's apps give theirs.
struct DesktopKeyMap {
  std::vector<KeyCode> left, right, fire, grenade;
};

// The keys the game reads (KeyCode values), as a window's key events deliver them.
class KeyState {
 public:
  // A key went down; a repeat from holding it counts as held, not as a new press.
  void Press(int code, bool repeat);
  void Release(int code);
  // Focus went elsewhere: whatever is released there never comes back as an event.
  void ReleaseAll() { held_.clear(); }
  // The keys that went down since the last call (this frame's key-downs).
  std::set<int> TakeKeysDown();
  const std::set<int>& held() const { return held_; }
  // The parts whose keys are held; the grenade when one of its keys went down since the last
  // TakeKeysDown.
  DesktopKeys desktopKeys(const DesktopKeyMap& map) const;

 private:
  std::set<int> down_;
  std::set<int> held_;
};

// Plays the keys as touches: steering is a finger that goes down on the left half and slides
// while a direction is held, firing a finger held on the right half, the grenade a tap on the
// grenade button.
class KeyTouches {
 public:
  static constexpr int kSteerFinger = 200;
  static constexpr int kFireFinger = 201;
  static constexpr int kGrenadeFinger = 202;
  static constexpr float kSteerStart = 0.25f;  // of the width
  static constexpr float kSteerStep = 0.015f;  // of the width per frame, above the game's 1%
  static constexpr float kFingerHeight = 0.4f;
  static constexpr float kFireAt = 0.75f;

  // Once a frame, before the tracker's touches are taken. `grenadeButton` is where the button
  // is on screen, if it is showing.
  void Apply(const DesktopKeys& keys, int width, int height, std::optional<Vec2> grenadeButton,
             TouchTracker& touches);

 private:
  bool steering_ = false;
  Vec2 steerAt_{0, 0};
  bool firing_ = false;
};

// What a window backend asks of the game for desktop players: the key map, and where the
// grenade button is on screen in this frame (nothing while it is not showing).
struct DesktopControls {
  DesktopKeyMap keys;
  std::function<std::optional<Vec2>(const Scene&)> grenadeButton;
};

// The centre of the showing interface element of that name, if any.
std::optional<Vec2> ShowingCentreOf(const Scene& scene, std::string_view objectName);

// A line "frame down|move|up id x y": before frame `frame` (counted from 1) finger `id` goes
// down, moves or lifts at (x, y) given as fractions of the window from its bottom-left corner.
struct ScriptedTouch {
  enum class Kind { Down, Move, Up };
  std::uint64_t frame = 0;
  Kind kind = Kind::Down;
  int finger = 0;
  Vec2 at{0, 0};
};
// Blank lines and text after '#' are skipped. Returns false with "line N: ..." on a bad line.
// The result is in frame order (lines of one frame keep theirs).
bool ParseTouchScript(std::string_view text, std::vector<ScriptedTouch>& out, std::string& error);

// Feeds the script's touches of `frame` to the tracker; `next` is where the last call stopped.
void PlayScriptedTouches(const std::vector<ScriptedTouch>& script, std::size_t& next,
                         std::uint64_t frame, int width, int height, TouchTracker& touches);

}  // namespace engine
