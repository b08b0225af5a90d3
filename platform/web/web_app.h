// The game in a browser page: a WebGL2 context on the page's canvas for the GLES 3 renderer, the
// page's touches, mouse and keys as the engine's input, and one Frame() that the browser calls
// before each repaint. The page learns how things go through window.hordePage (web/shell.js):
// "running" after the first frame is drawn, "stopped" when the game quits, "paused: ..." while
// the player is away or the graphics are lost, "error: ..." when it cannot start.
#pragma once

#include <emscripten/html5_webgl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/frame_pacer.h"
#include "platform/gl/renderer.h"
#include "platform/web/web_input.h"
#include "platform/window_support.h"

namespace engine {

class WebApp {
 public:
  // `canvas` is the selector of the page's canvas.
  WebApp(Engine& engine, RendererOptions renderer, DesktopControls controls,
         std::string canvas = "#canvas");
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // Makes the WebGL2 context and the renderer and starts listening to input. False with a
  // message when the browser gives no WebGL2.
  bool Start(std::string& error);
  // One frame: input, the engine's frame (which draws). False once the game asked to quit.
  bool Frame();
  // Hands Frame() to the browser's repaint loop and returns; the app must outlive it.
  void Run();
  // The player looked away (the page hid, the window lost the focus): no frame runs and the
  // sound stops; the page shows the paused screen (status kPausedStatus) until the player
  // touches it, which calls Resume(). The game's own time scale is not touched.
  void Pause();
  void Resume();
  static constexpr const char* kPausedStatus = "paused: touch to play on";

  // For the page's tests: the named object as JSON {"found", "active", "position": [x, y, z]}
  // (world units); for an interface element its rectangle "x", "y", "width", "height" in CSS
  // pixels from the canvas's top-left corner, and the "text" of a text.
  std::string DescribeObject(const std::string& name) const;
  // JSON {"scene", "frame", "css": [w, h], "drawable": [w, h], "safe": [left, right, top,
  // bottom], "began": [{"id", "x", "y"}...], "touches"}: the safe insets and the fingers that
  // went down in the latest frame that had any, in drawable pixels, and how many touches the
  // latest frame had.
  std::string DescribeState() const;

 private:
  void MeasureCanvas();
  void StartRenderer();
  // Inside a touch, click or key: opens the sound device the first time, then lets it run.
  void WakeSound();
  static EM_BOOL OnContextEvent(int type, const void* reserved, void* self);

  Engine& engine_;
  RendererOptions rendererOptions_;
  DesktopControls controls_;
  std::string canvas_;
  WebInput input_;
  KeyTouches keyTouches_;
  std::unique_ptr<Renderer> renderer_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  bool contextLost_ = false;
  CanvasBox box_;
  double lastMs_ = 0;
  FramePacer pacer_;
  bool started_ = false;
  bool running_ = false;  // said so to the page
  bool stopped_ = false;
  bool paused_ = false;
  bool screenOn_ = false;
  std::vector<Touch> lastBegan_;
};

// Tells the page how the game is doing (see the top of this file).
void ReportStatus(const std::string& status);

}  // namespace engine
