// The game in a phone's browser: WebGL2, the page's touches, OpenAL through Web Audio and
// localStorage preferences. The page (web/index.html) loads game.js, which runs main().
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apps/game_shell.h"
#include "content/art/art.h"
#include "content/scene/game_scene.h"
#include "platform/engine.h"
#include "platform/sdl/openal_audio.h"
#include "platform/web/web_app.h"
#include "platform/web/web_pictures.h"
#include "platform/web/web_prefs.h"

namespace {

// Where the build puts the catalogues in the page's file system (--preload-file).
constexpr const char* kAssetsDir = "/assets";

struct WebGame {
  engine::Engine engine;
  std::unique_ptr<engine::WebApp> app;
};

// Lives as long as the page: main() returns while the browser goes on calling the frame.
std::unique_ptr<WebGame> game;

}  // namespace

// What the page calls through Module.ccall: the tests' queries (each result stays valid until
// the next call) and the paused screen's touch.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* horde_debug_object(const char* name) {
  static std::string out;
  out = game && game->app ? game->app->DescribeObject(name) : "{}";
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* horde_debug_state() {
  static std::string out;
  out = game && game->app ? game->app->DescribeState() : "{}";
  return out.c_str();
}

// The page was turned sideways, and its paused screen touched.
EMSCRIPTEN_KEEPALIVE void horde_pause() {
  if (game && game->app) game->app->Pause();
}

EMSCRIPTEN_KEEPALIVE void horde_resume() {
  if (game && game->app) game->app->Resume();
}

EMSCRIPTEN_KEEPALIVE int horde_debug_pref(const char* key) {
  return game ? game->engine.prefs().GetInt(key) : 0;
}

// The pictures the first frame does not show but a restart does (the house advertisement and
// its close button over the reloading scene, the next game's sky), comma-separated: the page has
// them drawn in the background so that the restart's frame does not draw them.
EMSCRIPTEN_KEEPALIVE const char* horde_background_pictures() {
  static std::string out;
  out = "house_ad,icon_close";
  for (int i = 0; i < content::kThemeCount; ++i) out += ",theme_bg_" + std::to_string(i);
  return out.c_str();
}

// Called in the page's picture worker, where main() never runs: the picture `name` as the
// store keeps it (PictureBytes), drawn by this same code; its size is horde_drawn_size().
static std::vector<std::uint8_t> drawn;
EMSCRIPTEN_KEEPALIVE const std::uint8_t* horde_draw_picture(const char* name) {
  const engine::Image image = content::DrawNamedSprite(name);
  drawn = image.width > 0 ? engine::PictureBytes(image) : std::vector<std::uint8_t>{};
  return drawn.data();
}

EMSCRIPTEN_KEEPALIVE int horde_drawn_size() { return static_cast<int>(drawn.size()); }

}  // extern "C"

int main() {
  game = std::make_unique<WebGame>();
  engine::Engine& e = game->engine;
  e.log().echoToConsole = true;
  e.SetPreferences(std::make_unique<engine::LocalStoragePreferences>(
      [&e](const std::string& line) { e.log().Write(line); }));
  // The pictures the last visit's first frame drew are not drawn again.
  engine::SetPictureStore(std::make_shared<engine::WebPictureStore>(
      [&e](const std::string& line) { e.log().Write(line); }));
  // No sound can play before the player's first touch, so the device waits for it too.
  e.audio().SetBackend(
      std::make_unique<engine::OpenAlAudio>(e.log(), engine::OpenAlAudio::Start::OnResume));

  game->app =
      std::make_unique<engine::WebApp>(e, apps::WebRendererOptions(), apps::GameDesktopControls());
  std::string error;
  if (!game->app->Start(error)) {
    e.log().Write("web: " + error);
    engine::ReportStatus("error: " + error);
    return 1;
  }
  if (auto fault = content::SetUpGame(e, kAssetsDir)) {
    e.log().Write(*fault);
    engine::ReportStatus("error: " + *fault);
    return 1;
  }
  e.LoadScene(content::kGameSceneName);
  game->app->Run();
  return 0;
}
