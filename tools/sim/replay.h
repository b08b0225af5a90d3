// Touches by frame, read from or written to a replay file: the same line format as the window's
// touch script, "frame down|move|up fingerId x y", with x and y fractions of the screen from its
// bottom-left corner, frames counted from 1 and text after '#' ignored (docs/formats.md).
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine.h"
#include "platform/touch_tracker.h"
#include "platform/window_support.h"

namespace content {

// A replay file's touches, fed to a touch tracker frame by frame.
class ReplayScript {
 public:
  // An hour of a finger moving in every frame takes about 9 MB.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  // The script, or "FILE: line N: ...", "cannot read FILE: why" or "FILE: larger than ...".
  static std::variant<ReplayScript, std::string> Load(const std::string& path);
  static std::variant<ReplayScript, std::string> Parse(const std::string& text);

  // Feeds the touches due before the engine's next frame.
  void Feed(engine::Engine& engine, engine::TouchTracker& touches);
  // Every line has been fed.
  bool finished() const { return next_ >= touches_.size(); }
  // The frame of the last line (0 for an empty script).
  std::uint64_t lastFrame() const { return touches_.empty() ? 0 : touches_.back().frame; }
  std::size_t size() const { return touches_.size(); }

 private:
  std::vector<engine::ScriptedTouch> touches_;
  std::size_t next_ = 0;
};

// Fingers put down, moved and lifted at fractions of the screen before the engine's next frame,
// as a person (or the bot) does it; optionally written down as replay lines at the same time,
// so that the file replays exactly the same touches.
class TouchFeed {
 public:
  TouchFeed(engine::Engine& engine, engine::TouchTracker& touches)
      : engine_(engine), touches_(touches) {}

  void Down(int finger, engine::Vec2 at);
  void Move(int finger, engine::Vec2 at);
  void Up(int finger);
  bool IsDown(int finger) const { return touches_.IsDown(finger); }
  // Where the finger was put or moved last, as a fraction of the screen.
  engine::Vec2 At(int finger) const;

  // From now on every touch is also written to `out` (null stops).
  void RecordTo(std::ostream* out) { record_ = out; }

 private:
  // A fraction of the screen in pixels, computed as the replay's player computes it.
  engine::Vec2 Pixels(engine::Vec2 at) const;
  void Write(const char* action, int finger, engine::Vec2 at);

  engine::Engine& engine_;
  engine::TouchTracker& touches_;
  std::map<int, engine::Vec2> at_;
  std::ostream* record_ = nullptr;
};

}  // namespace content
