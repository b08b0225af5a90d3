// The game in a native window: one Frame() takes the events, hands touches, keys and the screen
// size to the engine, runs the engine's frame (which draws), saves asked-for screenshots and
// shows the picture. Run() is the native loop around it, capped at the target frame rate.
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
  WindowApp(Engine& engine, WindowOptions options);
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
  Engine& engine_;
  WindowOptions options_;
  SdlWindow window_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<ScriptedTouch> script_;
  std::size_t scriptNext_ = 0;
  KeyTouches keyTouches_;
  Clock::time_point last_;
  bool started_ = false;
  int width_ = 0, height_ = 0;
  double drawSeconds_ = 0;  // of the last frame
};

}  // namespace engine
