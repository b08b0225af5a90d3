// The native window: SDL2 with an OpenGL ES 3.0 context, its touches, mouse and keys turned
// into the engine's input for each frame.
#pragma once

#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/touch_tracker.h"
#include "platform/window_support.h"

struct SDL_Window;

namespace engine {

class SdlWindow {
 public:
  static constexpr int kMouseFinger = 100;

  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens a resizable window (or a full-screen one) with vsync where the platform has it.
  // Returns false with a message when no window or no GLES 3.0 context can be had.
  bool Open(const std::string& title, int width, int height, bool fullscreen, std::string& error);

  // Takes every waiting event. Returns false once the window was closed.
  bool PumpEvents();
  // The framebuffer's size in pixels (larger than the window's on a high-density screen).
  void DrawableSize(int& width, int& height) const;
  void Swap();
  // Whether the screen may dim and lock while the game runs.
  void KeepScreenOn(bool on);

  // Set when the window loses the focus or is minimised; every finger, button and key is lifted
  // then, since their releases go elsewhere. The app clears it.
  bool lookedAway = false;
  // While set, a press (finger, left button or key) only sets `pressed`: the touch that ends a
  // pause is not one in the game.
  bool holding = false;
  bool pressed = false;

  // Fingers and the mouse, in drawable pixels from the bottom-left corner.
  TouchTracker touches;
  // Escape (and the back key), Space, A, D, G and the arrows.
  KeyState keys;

 private:
  void OnKey(int scancode, bool down, bool repeat);
  Vec2 FromWindow(int x, int y) const;

  struct WindowDeleter {
    void operator()(SDL_Window* w) const;
  };
  struct Context;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<Context> context_;
  bool sdlStarted_ = false;
  FingerIds fingers_;
  bool mouseDown_ = false;
};

}  // namespace engine
