// The game in a native window: one Frame() takes the events, hands touches, keys and the screen
// size to the engine, runs the engine's frame (which draws), saves asked-for screenshots and
// shows the picture. Run() is the native loop around it, paced to the target frame rate. When the
// window loses the focus or is minimised, no frame runs and the sound holds still: the window
// shows the paused screen until the player presses anything, and that press is not one in the
// game.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/gl/renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window_support.h"

namespace engine {

class WindowApp {
 public:
  WindowApp(Engine& engine, WindowOptions options, RendererOptions renderer,
            DesktopControls controls);
  ~WindowApp();

  // Opens the window, starts the renderer and reads the touch script. False with a message.
  bool Start(std::string& error);
  // One frame; false when the game should stop (window closed, quit asked, frames done).
  bool Frame();
  // Frames until Frame() says stop, sleeping what is left of each frame's share of a second.
  void Run();
  // Times `frames` frames without sleeping and prints the averages.
  void Bench(int frames);

 private:
  using Clock = std::chrono::steady_clock;
  // The stopped round, dimmed under a line that says how to go on, on a canvas over the game's.
  void ShowPausedScreen(bool on);

  Engine& engine_;
  WindowOptions options_;
  RendererOptions rendererOptions_;
  DesktopControls controls_;
  SdlWindow window_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<ScriptedTouch> script_;
  std::size_t scriptNext_ = 0;
  KeyTouches keyTouches_;
  Clock::time_point last_;
  bool started_ = false;
  bool paused_ = false;  // the player looked away; no frame runs until a press
  Ref<GameObject> pausedScreen_;
  int width_ = 0, height_ = 0;
  double drawSeconds_ = 0;  // of the last frame
};

}  // namespace engine
