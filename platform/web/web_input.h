// The page's input as the engine's: fingers from the HTML5 touch events, the mouse as one more
// finger while no real finger is down, and the desktop keys of the window build. Positions are
// drawable pixels from the canvas's bottom-left corner, y up.
#pragma once

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/touch_tracker.h"
#include "platform/window_support.h"

namespace engine {

// Where the canvas sits on the page (CSS pixels) and how many pixels it draws.
struct CanvasBox {
  double left = 0, top = 0;           // of the page's viewport
  double width = 1, height = 1;       // CSS size
  int drawWidth = 1, drawHeight = 1;  // drawable pixels
};

// A point in CSS pixels from the canvas's top-left corner as drawable pixels from its
// bottom-left corner.
Vec2 CanvasToDrawable(double cssX, double cssY, const CanvasBox& box);
// The reverse, for telling the page where something is.
void DrawableToCanvas(Vec2 drawable, const CanvasBox& box, double& cssX, double& cssY);

class WebInput {
 public:
  static constexpr int kMouseFinger = 100;

  // `canvas` is the selector of the canvas that takes the touches ("#canvas").
  explicit WebInput(std::string canvas);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // Starts listening. Call once the canvas is on the page.
  void Attach();
  // The canvas as measured for this frame; events until the next call are scaled with it.
  void SetBox(const CanvasBox& box) { box_ = box; }

  TouchTracker touches;
  // The desktop keys, as the window build reads them.
  KeyState keys;

  // Told of every press (finger, button or key), inside the page's event handler, where the
  // browser lets sound start.
  std::function<void()> onGesture;
  // The player looked away: the page was hidden or the window lost the focus. Every finger,
  // button and key is lifted first, since their releases would never arrive.
  std::function<void()> onAway;

  // What the page's event handlers hand on (the C callbacks call these).
  enum class Phase { Down, Move, Up, Cancel };
  // A finger at CSS pixels from the canvas's top-left corner.
  void OnFinger(long device, double cssX, double cssY, Phase phase);
  // The left mouse button at CSS pixels of the viewport. False when the event was not taken.
  bool OnMouse(double clientX, double clientY, Phase phase);
  // `code` is the DOM key code ("KeyA", "Space", ...). False for keys the game does not use.
  bool OnKey(const std::string& code, bool down, bool repeat);
  void OnFocusLost();
  void OnVisibility(bool visible);

 private:
  void Listen(bool on);  // the page's events to this, or to nobody

  std::string canvas_;
  bool attached_ = false;
  CanvasBox box_;
  FingerIds fingers_;
  bool mouseDown_ = false;
};

}  // namespace engine
