/*
 * Turns browser events into changes on `touches` and `keys`, which the app's frame reads later.
 * Each C callback gets its WebInput back from the user pointer, picks a phase and calls OnFinger,
 * OnMouse, OnKey or one of the two away handlers. Positions are scaled with the box from the
 * latest SetBox, so that must be kept current for touches to land where the player sees them. The
 * onGesture hook runs inside the browser's event, after the input itself has been recorded.
 */
#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <utility>

#include "platform/input.h"

namespace engine {
namespace {

// The 0 for a code outside the table is what OnKey takes as "not ours", so no key listed here may
// have the value 0.
int KeyFor(const std::string& code) {
  static const std::pair<const char*, KeyCode> kKeys[] = {
      {"Escape", KeyCode::Escape},  {"BrowserBack", KeyCode::Escape},
      {"Space", KeyCode::Space},    {"KeyA", KeyCode::A},
      {"KeyD", KeyCode::D},         {"KeyG", KeyCode::G},
      {"ArrowLeft", KeyCode::Left}, {"ArrowRight", KeyCode::Right},
  };
  for (const auto& [name, key] : kKeys)
    if (code == name) return static_cast<int>(key);
  return 0;
}

WebInput& From(void* user) { return *static_cast<WebInput*>(user); }

EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* e, void* user) {
  WebInput& input = From(user);
  WebInput::Phase phase = WebInput::Phase::Move;
  switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
      phase = WebInput::Phase::Down;
      break;
    case EMSCRIPTEN_EVENT_TOUCHEND:
      phase = WebInput::Phase::Up;
      break;
    case EMSCRIPTEN_EVENT_TOUCHCANCEL:
      phase = WebInput::Phase::Cancel;
      break;
    default:
      break;
  }
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that merely rest on the screen. Without this check a second
    // finger going down would send Down again for the first.
    if (!t.isChanged) continue;
    input.OnFinger(t.identifier, static_cast<double>(t.targetX), static_cast<double>(t.targetY),
                   phase);
  }
  if (input.onGesture && phase != WebInput::Phase::Move) input.onGesture();
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL OnMouseEvent(int type, const EmscriptenMouseEvent* e, void* user) {
  WebInput& input = From(user);
  // The button field only means something for a press or release, so moves skip this test and
  // OnMouse decides whether they belong to a drag.
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const auto phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebInput::Phase::Down
                     : type == EMSCRIPTEN_EVENT_MOUSEUP ? WebInput::Phase::Up
                                                        : WebInput::Phase::Move;
  const bool taken =
      input.OnMouse(static_cast<double>(e->clientX), static_cast<double>(e->clientY), phase);
  if (taken && input.onGesture && phase != WebInput::Phase::Move) input.onGesture();
  return taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* e, void* user) {
  WebInput& input = From(user);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const bool taken = input.OnKey(e->code, down, e->repeat != 0);
  // Runs even for keys the game does not use, since onGesture needs just a press.
  if (down && input.onGesture) input.onGesture();
  return taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnBlurEvent(int, const EmscriptenFocusEvent*, void* user) {
  From(user).OnFocusLost();
  return EM_FALSE;
}

EM_BOOL OnVisibilityEvent(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  From(user).OnVisibility(!e->hidden);
  return EM_FALSE;
}

}  // namespace

// Flips y as well as scaling. With a 400x300 CSS box drawn at 800x600, the point (100, 50) becomes
// (200, (300 - 50) * 2) = (200, 500). A box without a size falls back to scale 1 instead of
// dividing by zero.
Vec2 CanvasToDrawable(double cssX, double cssY, const CanvasBox& box) {
  const double sx = box.width > 0 ? box.drawWidth / box.width : 1;
  const double sy = box.height > 0 ? box.drawHeight / box.height : 1;
  return {static_cast<float>(cssX * sx), static_cast<float>((box.height - cssY) * sy)};
}

// Undoes CanvasToDrawable: in the same box (200, 500) gives x = 200 * 0.5 = 100 and y = 300 - 500
// * 0.5 = 50.
void DrawableToCanvas(Vec2 drawable, const CanvasBox& box, double& cssX, double& cssY) {
  const double sx = box.drawWidth > 0 ? box.width / box.drawWidth : 1;
  const double sy = box.drawHeight > 0 ? box.height / box.drawHeight : 1;
  cssX = drawable.x * sx;
  cssY = box.height - drawable.y * sy;
}

WebInput::WebInput(std::string canvas) : canvas_(std::move(canvas)) {}

WebInput::~WebInput() {
  // The registered callbacks hold a raw pointer to this object, so they must be gone before it is.
  if (attached_) Listen(false);
}

void WebInput::Attach() {
  if (attached_) return;
  attached_ = true;
  Listen(true);
}

// Passing a null callback makes Emscripten remove the handler for that target and event, so both
// directions go through the same list of targets.
void WebInput::Listen(bool on) {
  void* self = on ? this : nullptr;
  const char* canvas = canvas_.c_str();
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  const em_touch_callback_func touch = on ? OnTouchEvent : nullptr;
  const em_mouse_callback_func mouse = on ? OnMouseEvent : nullptr;
  const em_key_callback_func key = on ? OnKeyEvent : nullptr;
  emscripten_set_touchstart_callback(canvas, self, EM_FALSE, touch);
  emscripten_set_touchmove_callback(canvas, self, EM_FALSE, touch);
  emscripten_set_touchend_callback(canvas, self, EM_FALSE, touch);
  emscripten_set_touchcancel_callback(canvas, self, EM_FALSE, touch);
  // The button goes down on the canvas; moves and the release are followed off it too.
  emscripten_set_mousedown_callback(canvas, self, EM_FALSE, mouse);
  emscripten_set_mousemove_callback(window, self, EM_FALSE, mouse);
  emscripten_set_mouseup_callback(window, self, EM_FALSE, mouse);
  emscripten_set_keydown_callback(window, self, EM_FALSE, key);
  emscripten_set_keyup_callback(window, self, EM_FALSE, key);
  emscripten_set_blur_callback(window, self, EM_FALSE, on ? OnBlurEvent : nullptr);
  emscripten_set_visibilitychange_callback(self, EM_FALSE, on ? OnVisibilityEvent : nullptr);
}

void WebInput::OnFinger(long device, double cssX, double cssY, Phase phase) {
  const Vec2 at = CanvasToDrawable(cssX, cssY, box_);
  switch (phase) {
    case Phase::Down:
      if (mouseDown_) {  // a real finger takes over from the mouse
        touches.Cancel(kMouseFinger);
        mouseDown_ = false;
      }
      touches.Down(fingers_.Acquire(device), at);
      break;
    case Phase::Move:
      // A finger without an id, such as one still down after OnFocusLost dropped them all, is
      // ignored until it goes down anew.
      if (auto id = fingers_.Find(device)) touches.Move(*id, at);
      break;
    case Phase::Up:
      if (auto id = fingers_.Release(device)) {
        // Moved first, so that the touch ends where the finger left the screen and not at its last
        // move event.
        touches.Move(*id, at);
        touches.Up(*id);
      }
      break;
    case Phase::Cancel:
      if (auto id = fingers_.Release(device)) touches.Cancel(*id);
      break;
  }
}

bool WebInput::OnMouse(double clientX, double clientY, Phase phase) {
  // Mouse events arrive in viewport coordinates because some are heard on the window; taking off
  // the box's corner makes them relative to the canvas.
  const Vec2 at = CanvasToDrawable(clientX - box_.left, clientY - box_.top, box_);
  switch (phase) {
    case Phase::Down:
      // Refusing the press leaves mouseDown_ false, so the moves and release that follow are
      // declined too.
      if (!fingers_.empty()) return false;
      mouseDown_ = true;
      touches.Down(kMouseFinger, at);
      return true;
    case Phase::Move:
      if (!mouseDown_) return false;
      touches.Move(kMouseFinger, at);
      return true;
    case Phase::Up:
      if (!mouseDown_) return false;
      mouseDown_ = false;
      touches.Move(kMouseFinger, at);
      touches.Up(kMouseFinger);
      return true;
    case Phase::Cancel:
      if (!mouseDown_) return false;
      mouseDown_ = false;
      touches.Cancel(kMouseFinger);
      return true;
  }
  return false;
}

bool WebInput::OnKey(const std::string& code, bool down, bool repeat) {
  const int key = KeyFor(code);
  if (key == 0) return false;
  if (down) {
    keys.Press(key, repeat);
  } else {
    keys.Release(key);
  }
  return true;
}

void WebInput::OnFocusLost() {
  // Keys, buttons and fingers released while the page is away never come back as events.
  keys.ReleaseAll();
  // Does nothing unless the button is held; the zeros are unused, as Cancel ignores the position.
  OnMouse(0, 0, Phase::Cancel);
  touches.CancelAll();
  // Forgets which device finger had which id, so late moves or releases from before the loss find
  // no match.
  fingers_ = FingerIds();
  if (onAway) onAway();
}

void WebInput::OnVisibility(bool visible) {
  // Leaving a page can bring both a blur and a hide, so onAway may run twice; WebApp::Pause copes
  // by returning early once paused. Becoming visible again resumes nothing here.
  if (!visible) OnFocusLost();
}

}  // namespace engine
