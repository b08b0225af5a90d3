// horde-run: the game in a native window (SDL2, OpenGL ES 3, SQLite preferences).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/game_shell.h"
#include "apps/renderer_scenes.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/sdl/window_app.h"
#include "platform/window_support.h"

#if __has_include("platform/sdl/openal_audio.h")
#include "platform/sdl/openal_audio.h"
#define HORDE_HAS_OPENAL 1
#endif
#include "content/scene/game_scene.h"
#include "game/GameManager.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: horde-run [--fullscreen] [--size WxH] [--prefs PATH] [--assets DIR]\n"
               "                 [--screenshot-after N --screenshot FILE]... [--frames N]\n"
               "                 [--script FILE] [--steady] [--seed N]\n"
               "                 [--bench-frames N [--bench-game]] [--demo]\n");
}

}  // namespace

int main(int argc, char** argv) {
  engine::WindowOptions options;
  std::string error;
  if (!engine::ParseWindowOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "horde-run: %s\n", error.c_str());
    Usage();
    return 2;
  }
  engine::Engine e;
  e.log().echoToConsole = true;
  const std::string prefsPath =
      options.prefsPath.empty()
          ? engine::DefaultPrefsPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
          : options.prefsPath;
  std::error_code ec;
  if (const auto dir = std::filesystem::path(prefsPath).parent_path(); !dir.empty())
    std::filesystem::create_directories(dir, ec);
  e.SetPreferences(engine::OpenSqlitePreferences(
      prefsPath, [&e](const std::string& line) { e.log().Write(line); }));
#ifdef HORDE_HAS_OPENAL
  e.audio().SetBackend(std::make_unique<engine::OpenAlAudio>(e.log()));
#else
  e.audio().SetBackend(std::make_unique<engine::SilentAudioBackend>());
#endif

  if (options.seed) e.random().Seed(*options.seed);
  engine::WindowApp app(e, options, apps::GameRendererOptions(), apps::GameDesktopControls());
  if (!app.Start(error)) {
    std::fprintf(stderr, "horde-run: %s\n", error.c_str());
    return 1;
  }

  if (options.benchFrames > 0 && !options.benchGame) {
    e.RegisterScene("Bench", apps::BuildRendererBench);
    e.LoadScene("Bench");
    app.Bench(options.benchFrames);
    return 0;
  }
  if (!options.demo) {
    const std::string assets =
        options.assetsDir.empty() ? content::DefaultAssetsDir() : options.assetsDir;
    if (auto fault = content::SetUpGame(e, assets)) {
      std::fprintf(stderr, "horde-run: %s\n", fault->c_str());
      return 1;
    }
    e.LoadScene(content::kGameSceneName);
  }
  if (e.activeSceneName().empty()) {
    e.RegisterScene("Demo", apps::BuildRendererDemo);
    e.LoadScene("Demo");
  }
  if (options.benchFrames > 0) {
    // Two seconds of play first (a --script can start the round in them), then the timing.
    for (int i = 0; i < 120; ++i)
      if (!app.Frame()) return 0;
    app.Bench(options.benchFrames);
    return 0;
  }
  app.Run();
  // The last word on how the game stood, for the smoke check and for players' bug reports.
  if (horde::GameManager::Instance)
    std::printf("horde-run: game state %d\n",
                static_cast<int>(horde::GameManager::Instance->gameState));
  // A line that never reached its reader (a full disk) fails the run, as in the headless game.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "horde-run: cannot write standard output (the data is lost)\n");
    return 2;
  }
  return 0;
}
