/*
 * Owns the SDL window and its GL context, and sorts SDL events into a touch tracker and a key
 * state that the frame loop reads. Open has to succeed before the window is measured, swapped or
 * pumped. PumpEvents empties the queue each frame; fingers and the left mouse button share the
 * tracker, the mouse under its own fixed id, and a real finger always wins over the mouse. SDL
 * counts y downwards from the top, so positions are flipped on the way in.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL2/SDL.h>

namespace engine {

// Kept out of the header so that it needs no SDL include. The unique_ptr needs the full type to
// delete it, so the window's constructor and destructor are defined below it.
struct SdlWindow::Context {
  SDL_GLContext gl = nullptr;
  ~Context() {
    if (gl) SDL_GL_DeleteContext(gl);
  }
};

void SdlWindow::WindowDeleter::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
  // Context, window, SDL, in that order. The members are reset by hand because their own
  // destructors would run only after SDL_Quit.
  context_.reset();
  window_.reset();
  if (sdlStarted_) SDL_Quit();
}

bool SdlWindow::Open(const std::string& title, int width, int height, bool fullscreen,
                     std::string& error) {
  // Touches are read as touches; the mouse never pretends to be a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL: ") + SDL_GetError();
    return false;
  }
  // Set as soon as SDL_Init succeeds, so the destructor shuts SDL down even when a later step
  // fails.
  sdlStarted_ = true;
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height, flags));
  if (!window_) {
    error = std::string("window: ") + SDL_GetError();
    return false;
  }
  context_ = std::make_unique<Context>();
  context_->gl = SDL_GL_CreateContext(window_.get());
  if (!context_->gl) {
    error = std::string("OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_.get(), context_->gl);
  SDL_GL_SetSwapInterval(1);
  return true;
}

void SdlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_.get(), &width, &height);
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(window_.get()); }

void SdlWindow::KeepScreenOn(bool on) {
  // Compares the wish with the present state: `on` with the screen saver already disabled is true
  // == true, and nothing is called. The frame loop asks every frame.
  if (on == (SDL_IsScreenSaverEnabled() == SDL_FALSE)) return;
  if (on) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

// Scales window units to drawable pixels and flips y. In an 800x600 window with a 1600x1200
// drawable, (100, 50) becomes (200, 1100). A window size of zero leaves the scale at 1.
Vec2 SdlWindow::FromWindow(int x, int y) const {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  DrawableSize(dw, dh);
  const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1;
  const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1;
  return {static_cast<float>(x) * sx, static_cast<float>(wh - y) * sy};
}

void SdlWindow::OnKey(int scancode, bool down, bool repeat) {
  int code = 0;
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      code = static_cast<int>(KeyCode::Escape);
      break;
    case SDL_SCANCODE_SPACE:
      code = static_cast<int>(KeyCode::Space);
      break;
    case SDL_SCANCODE_A:
      code = static_cast<int>(KeyCode::A);
      break;
    case SDL_SCANCODE_D:
      code = static_cast<int>(KeyCode::D);
      break;
    case SDL_SCANCODE_G:
      code = static_cast<int>(KeyCode::G);
      break;
    case SDL_SCANCODE_LEFT:
      code = static_cast<int>(KeyCode::Left);
      break;
    case SDL_SCANCODE_RIGHT:
      code = static_cast<int>(KeyCode::Right);
      break;
    default:
      return;
  }
  if (down) {
    keys.Press(code, repeat);
  } else {
    keys.Release(code);
  }
}

bool SdlWindow::PumpEvents() {
  bool open = true;
  int dw = 0, dh = 0;
  // Fingers arrive as fractions from 0 to 1, so the drawable size is read once for the whole
  // batch.
  DrawableSize(dw, dh);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          // Keys, buttons and fingers released elsewhere never come back as events.
          keys.ReleaseAll();
          touches.CancelAll();
          fingers_ = FingerIds();
          // With this cleared, a late button-up or motion is ignored until the next button-down.
          mouseDown_ = false;
          lookedAway = true;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (holding) {
          // Repeats do not count, so a key held down since before the pause cannot end it.
          pressed = pressed || (e.type == SDL_KEYDOWN && e.key.repeat == 0);
          break;
        }
        OnKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (holding) {
          pressed = pressed || e.type == SDL_FINGERDOWN;
          break;
        }
        // Finger ids are told apart per touch device, so both ids go into one key: device 2,
        // finger 5 gives 8589934597.
        const std::int64_t device = (static_cast<std::int64_t>(e.tfinger.touchId) << 32) ^
                                    static_cast<std::int64_t>(e.tfinger.fingerId);
        const Vec2 at{e.tfinger.x * static_cast<float>(dw),
                      (1 - e.tfinger.y) * static_cast<float>(dh)};
        if (e.type == SDL_FINGERDOWN) {
          if (mouseDown_) {  // a real finger takes over from the mouse
            touches.Cancel(kMouseFinger);
            mouseDown_ = false;
          }
          touches.Down(fingers_.Acquire(device), at);
        } else if (e.type == SDL_FINGERMOTION) {
          // A finger that went down while holding, or before a focus loss, has no id here, so its
          // motion and release are dropped.
          if (auto id = fingers_.Find(device)) touches.Move(*id, at);
        } else if (auto id = fingers_.Release(device)) {
          touches.Up(*id);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes out of touches are skipped; the same touch already comes as
        // a finger event.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (holding) {
          pressed = true;
          break;
        }
        if (!fingers_.empty()) break;
        mouseDown_ = true;
        touches.Down(kMouseFinger, FromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touches.Move(kMouseFinger, FromWindow(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (!mouseDown_) break;
        mouseDown_ = false;
        // Up carries no position, so the release point is sent as a last move.
        touches.Move(kMouseFinger, FromWindow(e.button.x, e.button.y));
        touches.Up(kMouseFinger);
        break;
      default:
        break;
    }
  }
  return open;
}

}  // namespace engine
