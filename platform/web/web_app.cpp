#include "platform/web/web_app.h"

#include <GLES3/gl3.h>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/ui.h"

// The JavaScript inside EM_JS is not C++.
// clang-format off
// left, top, width, height (CSS pixels), the device pixel ratio, then how far in from the
// canvas's left, right, top and bottom edges the screen's safe area begins (CSS pixels). The
// page pads its #safe element, which covers the screen, by the safe insets.
// The figures are measured again only after something may have changed them (the window, the
// viewport, the canvas or #safe resized, a scroll): measuring every frame made the page lay
// itself out again, a large share of a phone's frame. Without ResizeObserver, every frame.
EM_JS(void, horde_canvas_box, (const char* selector, double* out), {
  var m = Module.hordeCanvasBox;
  if (!m) {
    m = Module.hordeCanvasBox = { canvas: null, safe: null, box: null, ratio: 0 };
    var stale = function() { m.box = null; };
    window.addEventListener("resize", stale);
    window.addEventListener("orientationchange", stale);
    window.addEventListener("scroll", stale, true);
    if (window.visualViewport) {
      window.visualViewport.addEventListener("resize", stale);
      window.visualViewport.addEventListener("scroll", stale);
    }
    m.observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(stale);
  }
  if (!m.canvas || !m.canvas.isConnected) {
    m.canvas = document.querySelector(UTF8ToString(selector));
    m.box = null;
    if (m.canvas && m.observer) m.observer.observe(m.canvas);
  }
  if (!m.safe || !m.safe.isConnected) {
    m.safe = document.getElementById("safe");
    m.box = null;
    if (m.safe && m.observer) m.observer.observe(m.safe);
  }
  var canvas = m.canvas;
  if (!canvas) return;
  if (!m.box || !m.observer || m.ratio !== window.devicePixelRatio) {
    m.ratio = window.devicePixelRatio;
    var r = canvas.getBoundingClientRect();
    var box = [r.left, r.top, r.width, r.height, window.devicePixelRatio || 1];
    var safe = m.safe;
    if (safe) {
      var s = safe.getBoundingClientRect();
      var pad = getComputedStyle(safe);
      var px = function(v) { var n = parseFloat(v); return n > 0 ? n : 0; };
      // A column in a wide window may stand clear of an inset: only what reaches the canvas counts.
      box.push(Math.max(0, s.left + px(pad.paddingLeft) - r.left),
               Math.max(0, r.right - (s.right - px(pad.paddingRight))),
               Math.max(0, s.top + px(pad.paddingTop) - r.top),
               Math.max(0, r.bottom - (s.bottom - px(pad.paddingBottom))));
    }
    m.box = box;
  }
  var o = out >> 3;
  for (var i = 0; i < m.box.length; ++i) HEAPF64[o + i] = m.box[i];
});

EM_JS(void, horde_page_status, (const char* text), {
  var page = globalThis.hordePage;
  if (page && page.status) page.status(UTF8ToString(text));
});

EM_JS(void, horde_page_keep_screen_on, (int on), {
  var page = globalThis.hordePage;
  if (page && page.keepScreenOn) page.keepScreenOn(!!on);
});

// Browsers hold sound back until the player touches the page, and only start it from inside
// that event's handler; a hidden page stops its sound.
EM_JS(void, horde_audio_run, (int run), {
  if (typeof AL === "undefined" || !AL.contexts) return;
  for (var id in AL.contexts) {
    var c = AL.contexts[id];
    if (!c || !c.audioCtx) continue;
    if (run && c.audioCtx.state === "suspended") c.audioCtx.resume();
    if (!run && c.audioCtx.state === "running") c.audioCtx.suspend();
  }
});
// clang-format on

namespace {

constexpr double kMaxPixelRatio = 2;

void FrameThunk(void* app) { static_cast<engine::WebApp*>(app)->Frame(); }

}  // namespace

namespace engine {

void ReportStatus(const std::string& status) { horde_page_status(status.c_str()); }

WebApp::WebApp(Engine& engine, RendererOptions renderer, DesktopControls controls,
               std::string canvas)
    : engine_(engine),
      rendererOptions_(std::move(renderer)),
      controls_(std::move(controls)),
      canvas_(canvas),
      input_(std::move(canvas)) {}

WebApp::~WebApp() {
  emscripten_cancel_main_loop();
  engine_.onDraw = nullptr;
  renderer_.reset();  // while the context is still there
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebApp::Start(std::string& error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;  // the page behind never shows through
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_TRUE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // The renderer uses WebGL2's core only; turning on every extension costs a phone ~70 ms.
  attrs.enableExtensionsByDefault = EM_FALSE;
  // Sized first, so the drawing buffer is made once at its size rather than made and remade.
  MeasureCanvas();
  context_ = emscripten_webgl_create_context(canvas_.c_str(), &attrs);
  if (context_ <= 0) {
    error = "this browser has no WebGL2";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  engine_.log().Write(std::string("web: ") +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  emscripten_set_webglcontextlost_callback(canvas_.c_str(), this, EM_FALSE, OnContextEvent);
  emscripten_set_webglcontextrestored_callback(canvas_.c_str(), this, EM_FALSE, OnContextEvent);
  StartRenderer();

  input_.onGesture = [this] {
    if (paused_) return;
    WakeSound();
  };
  input_.onAway = [this] { Pause(); };
  input_.Attach();
  started_ = true;
  lastMs_ = emscripten_get_now();
  return true;
}

EM_BOOL WebApp::OnContextEvent(int type, const void*, void* self) {
  auto& app = *static_cast<WebApp*>(self);
  if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST) {
    app.contextLost_ = true;
    ReportStatus("paused: the graphics were lost");
  } else {
    app.contextLost_ = false;
    app.StartRenderer();  // every GL object went with the old context
    if (!app.paused_) ReportStatus("running");
  }
  return EM_TRUE;  // for a loss: asks the browser to give the context back
}

void WebApp::StartRenderer() {
  renderer_.reset();
  renderer_ = std::make_unique<Renderer>(engine_, rendererOptions_);
  engine_.onDraw = [this] {
    if (!contextLost_) renderer_->Draw(box_.drawWidth, box_.drawHeight);
  };
}

void WebApp::MeasureCanvas() {
  double m[9] = {0, 0, 1, 1, 1, 0, 0, 0, 0};
  horde_canvas_box(canvas_.c_str(), m);
  box_.left = m[0];
  box_.top = m[1];
  box_.width = std::max(1.0, m[2]);
  box_.height = std::max(1.0, m[3]);
  // Past two pixels per CSS pixel a phone's eye sees no sharper picture, but fills more than
  // twice the pixels of ratio 2 at ratio 3; the page scales the canvas up the rest of the way.
  const double ratio = std::min(m[4], kMaxPixelRatio);
  const int w = std::max(1, static_cast<int>(std::lround(box_.width * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(box_.height * ratio)));
  if (w != box_.drawWidth || h != box_.drawHeight) {
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
    box_.drawWidth = w;
    box_.drawHeight = h;
  }
  input_.SetBox(box_);
  engine_.input().SetScreenSize(w, h);
  const double sx = w / box_.width, sy = h / box_.height;
  engine_.input().SetSafeInsets({static_cast<float>(m[5] * sx), static_cast<float>(m[6] * sx),
                                 static_cast<float>(m[7] * sy), static_cast<float>(m[8] * sy)});
}

void WebApp::WakeSound() {
  if (auto* backend = engine_.audio().backend()) backend->Resume();
  horde_audio_run(1);
}

void WebApp::Pause() {
  horde_audio_run(0);
  if (paused_ || !running_ || stopped_) return;
  paused_ = true;
  ReportStatus(kPausedStatus);
}

void WebApp::Resume() {
  if (!paused_) return;
  paused_ = false;
  // The time away is no time the game lives through.
  pacer_.Restart();
  lastMs_ = emscripten_get_now();
  WakeSound();
  ReportStatus(contextLost_ ? "paused: the graphics were lost" : "running");
}

bool WebApp::Frame() {
  if (!started_ || stopped_) return false;
  if (paused_) return true;  // no frame runs until the player touches the paused screen
  const double now = emscripten_get_now();
  // The browser repaints at the screen's rate; the game keeps its own.
  if (!pacer_.Due(now, engine_.application().targetFrameRate)) return true;
  if (contextLost_) {  // the game waits for its picture to come back
    lastMs_ = now;
    return true;
  }
  const auto dt = static_cast<float>((now - lastMs_) / 1000.0);
  lastMs_ = now;

  MeasureCanvas();
  // The grenade button is looked for (a search of the scene) only when its key went down.
  const DesktopKeys keys = input_.keys.desktopKeys(controls_.keys);
  keyTouches_.Apply(keys, box_.drawWidth, box_.drawHeight,
                    keys.grenade && controls_.grenadeButton
                        ? controls_.grenadeButton(engine_.scene())
                        : std::nullopt,
                    input_.touches);
  auto touches = input_.touches.NextFrame();
  if (std::any_of(touches.begin(), touches.end(),
                  [](const Touch& t) { return t.phase == TouchPhase::Began; })) {
    lastBegan_.clear();
    for (const Touch& t : touches)
      if (t.phase == TouchPhase::Began) lastBegan_.push_back(t);
  }
  engine_.input().SetTouches(std::move(touches));
  engine_.input().SetKeysDown(input_.keys.TakeKeysDown());
  engine_.input().SetKeysHeld(input_.keys.held());
  engine_.Frame(dt);

  const bool screenOn = engine_.application().sleepTimeout == Application::kNeverSleep;
  if (screenOn != screenOn_) {
    screenOn_ = screenOn;
    horde_page_keep_screen_on(screenOn ? 1 : 0);
  }
  if (!running_ && !contextLost_) {
    running_ = true;
    ReportStatus("running");
  }
  if (engine_.application().quitRequested) {
    // A page cannot close itself; the game stops and the page offers to start it again.
    stopped_ = true;
    emscripten_cancel_main_loop();
    horde_audio_run(0);
    ReportStatus("stopped");
    return false;
  }
  return true;
}

void WebApp::Run() { emscripten_set_main_loop_arg(FrameThunk, this, 0, EM_FALSE); }

std::string WebApp::DescribeObject(const std::string& name) const {
  nlohmann::json out = {{"found", false}, {"active", false}};
  const GameObject* obj = engine_.scene().Find(name);
  if (!obj) return out.dump();
  out["found"] = true;
  out["active"] = obj->activeInHierarchy();
  const Vec3 at = obj->transform().position();
  out["position"] = {at.x, at.y, at.z};
  if (const auto* text = obj->GetComponent<Text>()) out["text"] = text->text;
  if (const auto* rt = obj->GetComponent<RectTransform>()) {
    const Rect r = rt->screenRect();
    double x = 0, top = 0, right = 0, bottom = 0;
    DrawableToCanvas(Vec2(r.x, r.y + r.height), box_, x, top);
    DrawableToCanvas(Vec2(r.x + r.width, r.y), box_, right, bottom);
    out["x"] = x;
    out["y"] = top;
    out["width"] = right - x;
    out["height"] = bottom - top;
  }
  return out.dump();
}

std::string WebApp::DescribeState() const {
  nlohmann::json began = nlohmann::json::array();
  for (const Touch& t : lastBegan_)
    began.push_back({{"id", t.fingerId}, {"x", t.position.x}, {"y", t.position.y}});
  const ScreenInsets& insets = engine_.input().safeInsets();
  const nlohmann::json out = {
      {"scene", engine_.activeSceneName()},
      {"frame", engine_.time().frameCount},
      {"css", {box_.width, box_.height}},
      {"drawable", {box_.drawWidth, box_.drawHeight}},
      {"safe", {insets.left, insets.right, insets.top, insets.bottom}},
      {"began", began},
      {"touches", engine_.input().touchCount()},
  };
  return out.dump();
}

}  // namespace engine
