// Touches, keys and the screen, as the backend delivered them for this frame.
// Screen positions are pixels with the origin at the bottom-left corner, y up.
#pragma once

#include <set>
#include <vector>

#include "platform/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// How far in from each edge of the screen, in pixels, the part begins that no notch, rounded
// corner, status bar or home indicator covers.
struct ScreenInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
};

enum class KeyCode { Escape = 27, Space = 32, A = 97, D = 100, G = 103, Left = 276, Right = 275 };

class Input {
 public:
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetKeyDown(KeyCode key) const { return keysDown_.count(static_cast<int>(key)) > 0; }
  bool GetKey(KeyCode key) const { return keysHeld_.count(static_cast<int>(key)) > 0; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // None unless the backend says so (a window has none; a phone's browser page reads them).
  const ScreenInsets& safeInsets() const { return safeInsets_; }

  // Backend side: set before each frame.
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void SetKeysDown(std::set<int> down) { keysDown_ = std::move(down); }
  void SetKeysHeld(std::set<int> held) { keysHeld_ = std::move(held); }
  void SetScreenSize(int w, int h) {
    screenWidth_ = w;
    screenHeight_ = h;
  }
  void SetSafeInsets(const ScreenInsets& insets) { safeInsets_ = insets; }

 private:
  std::vector<Touch> touches_;
  std::set<int> keysDown_;
  std::set<int> keysHeld_;
  int screenWidth_ = 540;
  int screenHeight_ = 960;
  ScreenInsets safeInsets_;
};

}  // namespace engine
