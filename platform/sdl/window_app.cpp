/*
 * Runs the engine in a window. Start must succeed first; it opens the window, makes the renderer
 * and hooks drawing into the engine, so that engine_.Frame calls back to draw. Run then paces
 * Frame, which gathers input, steps the engine, saves due screenshots and swaps, until it returns
 * false. Losing the focus pauses Frame until a press. Bench drives the engine itself with a fixed
 * step and prints timings.
 */
#include "platform/sdl/window_app.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/frame_pacer.h"
#include "platform/gl/screenshot.h"

namespace engine {
namespace {

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

WindowApp::WindowApp(Engine& engine, WindowOptions options, RendererOptions renderer,
                     DesktopControls controls)
    : engine_(engine),
      options_(std::move(options)),
      rendererOptions_(std::move(renderer)),
      controls_(std::move(controls)) {}

WindowApp::~WindowApp() {
  // The hook captures `this` and uses renderer_, so it is taken back before either goes.
  engine_.onDraw = nullptr;
  renderer_.reset();  // while the context is still there
}

bool WindowApp::Start(std::string& error) {
  // The script is read before the window opens, so a bad one fails without a window appearing.
  if (!options_.scriptPath.empty()) {
    std::ifstream in(options_.scriptPath);
    if (!in) {
      error = "cannot read the touch script " + options_.scriptPath;
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!ParseTouchScript(text.str(), script_, error)) {
      error = options_.scriptPath + ": " + error;
      return false;
    }
  }
  if (!window_.Open("Horde Run", options_.width, options_.height, options_.fullscreen, error))
    return false;
  // glGetString needs a current context, which Open has just made.
  engine_.log().Write(std::string("window: ") +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  renderer_ = std::make_unique<Renderer>(engine_, rendererOptions_);
  // The size is read when the hook runs, so Frame and Bench must set width_ and height_ before
  // stepping the engine. The time covers issuing the draw calls, not the GPU finishing them.
  engine_.onDraw = [this] {
    const auto start = Clock::now();
    renderer_->Draw(width_, height_);
    drawSeconds_ = Seconds(Clock::now() - start);
  };
  started_ = true;
  return true;
}

void WindowApp::ShowPausedScreen(bool on) {
  if (!on) {
    if (pausedScreen_) {
      // The dim layer and the text are children of this object, so they are hidden with it.
      pausedScreen_->SetActive(false);  // gone from this frame's picture already
      pausedScreen_->Destroy();
    }
    pausedScreen_ = {};
    return;
  }
  Scene& scene = engine_.scene();
  GameObject& screen = scene.CreateObject("PausedScreen");
  screen.AddComponent<Canvas>().sortingOrder = 1 << 20;
  GameObject& dim = scene.CreateObject("PausedDim", &screen.transform());
  dim.AddComponent<RectTransform>().Stretch();
  dim.AddComponent<UIImage>().color = {0.07f, 0.08f, 0.1f, 0.72f};
  GameObject& line = scene.CreateObject("PausedText", &screen.transform());
  line.AddComponent<RectTransform>().Stretch();
  Text& text = line.AddComponent<Text>();
  text.text = "Paused\nTouch to play on";
  text.fontSize = 48;
  pausedScreen_ = screen.ref();
}

bool WindowApp::Frame() {
  if (!started_ || !window_.PumpEvents()) return false;
  window_.DrawableSize(width_, height_);
  engine_.input().SetScreenSize(width_, height_);

  // Skipped when already paused, or a second focus loss would build another paused screen.
  // `pressed` is cleared so that an old press cannot end the new pause at once.
  if (window_.lookedAway && !paused_) {
    paused_ = true;
    window_.holding = true;
    window_.pressed = false;
    if (auto* sound = engine_.audio().backend()) sound->Pause();
    ShowPausedScreen(true);
  }
  // Cleared while paused too, or a focus loss during the pause would start another one right after
  // it.
  window_.lookedAway = false;
  if (paused_) {
    if (window_.pressed) {
      paused_ = false;
      window_.holding = false;
      ShowPausedScreen(false);
      if (auto* sound = engine_.audio().backend()) sound->Resume();
      // Without this, 30 seconds away would reach the engine as one step of 30 seconds.
      last_ = Clock::now();  // the time away is no time the game lives through
    } else {
      // The engine's frame counter stands still here, so scripted touches, screenshots and the
      // frame limit wait for the pause to end.
      renderer_->Draw(width_, height_);  // the stopped round, no frame of the game
      window_.Swap();
      return true;
    }
  }

  // The number the coming frame will have: with the counter at 0, this is frame 1.
  const std::uint64_t frame = engine_.time().frameCount + 1;
  // Scripted and key-driven touches go into the same tracker as real ones, so both must be applied
  // before NextFrame hands the touches to the engine.
  PlayScriptedTouches(script_, scriptNext_, frame, width_, height_, window_.touches);
  // The grenade button is looked for (a search of the scene) only when its key went down.
  const DesktopKeys keys = window_.keys.desktopKeys(controls_.keys);
  keyTouches_.Apply(keys, width_, height_,
                    keys.grenade && controls_.grenadeButton
                        ? controls_.grenadeButton(engine_.scene())
                        : std::nullopt,
                    window_.touches);
  engine_.input().SetTouches(window_.touches.NextFrame());
  engine_.input().SetKeysDown(window_.keys.TakeKeysDown());
  engine_.input().SetKeysHeld(window_.keys.held());

  // The first frame follows the scene's build, which is no time the game should live through.
  const auto now = Clock::now();
  // A steady run gets about 16.7 ms every frame whatever the clock says, so its game time does not
  // depend on the machine's speed.
  const auto dt =
      frame == 1 || options_.steady ? 1.0f / 60.0f : static_cast<float>(Seconds(now - last_));
  last_ = now;
  drawSeconds_ = 0;
  engine_.Frame(dt);

  // Taken before Swap, while the back buffer still holds this frame; its contents are undefined
  // afterwards.
  for (const auto& shot : options_.screenshots) {
    if (shot.afterFrames != frame) continue;
    std::string error;
    if (gl::SaveScreenshot(shot.file, width_, height_, error)) {
      std::printf("horde-run: screenshot after %llu frames: %s\n",
                  static_cast<unsigned long long>(frame), shot.file.c_str());
    } else {
      std::fprintf(stderr, "horde-run: %s\n", error.c_str());
    }
  }
  window_.Swap();
  window_.KeepScreenOn(engine_.application().sleepTimeout == Application::kNeverSleep);

  if (engine_.application().quitRequested) return false;
  // A limit of 0 means none. With a limit of 3, frame 3 is still shown and then ends the run,
  // since 3 < 3 is false.
  return options_.frames == 0 || frame < options_.frames;
}

void WindowApp::Run() {
  FramePacer pacer;
  const auto origin = Clock::now();
  const auto nowMs = [&] { return Seconds(Clock::now() - origin) * 1000.0; };
  while (true) {
    // Vsync may already have held us back; on a faster screen, wait for the frame's turn.
    const int rate =
        engine_.application().targetFrameRate > 0 ? engine_.application().targetFrameRate : 60;
    if (!pacer.Due(nowMs(), rate)) {
      // Sleeps until kEarlyMs before the next turn, then asks Due again, since a sleep may
      // overrun. With the turn at 50 ms and the clock at 40, that is 10 ms less kEarlyMs.
      const double wait = pacer.nextMs() - FramePacer::kEarlyMs - nowMs();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
      continue;
    }
    if (!Frame()) break;
  }
}

// Needs a successful Start for the window and renderer. The first 10 frames run but are not
// measured, so Bench(100) steps the engine 110 times. Keys and focus loss have no effect on the
// game here.
void WindowApp::Bench(int frames) {
  double engineTotal = 0, drawTotal = 0, swapTotal = 0;
  Renderer::Stats stats;
  const int warmUp = 10;
  // The draw is timed to the end of the GPU's work, so that it is not billed to the swap.
  engine_.onDraw = [this] {
    const auto start = Clock::now();
    renderer_->Draw(width_, height_);
    glFinish();
    drawSeconds_ = Seconds(Clock::now() - start);
  };
  for (int i = 0; i < warmUp + frames; ++i) {
    if (!window_.PumpEvents()) break;
    window_.DrawableSize(width_, height_);
    engine_.input().SetScreenSize(width_, height_);
    engine_.input().SetTouches(window_.touches.NextFrame());
    const auto start = Clock::now();
    engine_.Frame(1.0f / 60.0f);
    const double frameSeconds = Seconds(Clock::now() - start);
    for (const auto& shot : options_.screenshots) {
      std::string error;
      // Warm-up frames count towards afterFrames, since the engine's own counter is compared.
      if (shot.afterFrames == engine_.time().frameCount &&
          !gl::SaveScreenshot(shot.file, width_, height_, error))
        std::fprintf(stderr, "horde-run: %s\n", error.c_str());
    }
    // With vsync on, this time can include waiting for the display.
    const auto swapStart = Clock::now();
    window_.Swap();
    const double swapSeconds = Seconds(Clock::now() - swapStart);
    if (i < warmUp) continue;
    // Drawing happens inside engine_.Frame, so its share is taken out: a 12 ms frame with a 5 ms
    // draw adds 7 to the engine and 5 to the render total.
    engineTotal += frameSeconds - drawSeconds_;
    drawTotal += drawSeconds_;
    swapTotal += swapSeconds;
    // Overwritten each time, so the counts printed below are those of the last measured frame, not
    // averages.
    stats = renderer_->stats();
  }
  const double n = frames;
  std::printf(
      "horde-run bench: %d frames at %dx%d: engine frame %.2f ms, render %.2f ms, swap %.2f ms, "
      "total %.2f ms\n",
      frames, width_, height_, engineTotal / n * 1e3, drawTotal / n * 1e3, swapTotal / n * 1e3,
      (engineTotal + drawTotal + swapTotal) / n * 1e3);
  std::printf(
      "horde-run bench: %d draw calls, %d mesh instances (%d out of view), %d pictures, %d "
      "particles, %d UI quads\n",
      stats.drawCalls, stats.meshInstances, stats.culled, stats.pictures, stats.particles,
      stats.uiQuads);
}

}  // namespace engine
