// The game scene built in code: the application-level managers, the game controller with its
// resources, the player with its camera and weapon holder, the spawner, the road, the scene's fog
// and light, and every screen, with every reference the components expect.
//
// Start-up, for the window, the browser and the simulator alike:
//
//   if (auto fault = content::SetUpGame(engine, assetsDir)) { report *fault; stop; }
//   engine.LoadScene("Game");
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "game/CatalogueLoader.h"
#include "platform/engine.h"

namespace content {

inline constexpr const char* kGameSceneName = "Game";

// Where the scene puts things, in world units (docs/road.md says why).
inline constexpr float kEyeHeight = 1.6f;
inline constexpr float kCameraFieldOfView = 60;
inline constexpr float kFogStart = 14;
inline constexpr float kFogEnd = 42;
// The camera sees a little past the fog, where everything has already faded.
inline constexpr float kCameraFarClip = kFogEnd + 8;

// Everything the game needs before a scene object can exist: its layers named, every template
// registered and the catalogues read and checked.
class GameSetup {
 public:
  // Names the game's layers, registers the weapon, opponent and road templates, then loads the
  // catalogues of `assetsDir`. A fault in the content gives the loader's message naming file and
  // field.
  static std::variant<GameSetup, std::string> Load(const std::string& assetsDir);

  const horde::Catalogues& catalogues() const { return *catalogues_; }
  // Registers the scene "Game" with the engine; each load builds it with these catalogues.
  void RegisterScene(engine::Engine& engine) const;

 private:
  std::shared_ptr<const horde::Catalogues> catalogues_;
};

// GameSetup::Load and RegisterScene in one call: nothing on success, else the message. The scene
// is not loaded yet; engine.LoadScene(kGameSceneName) does that.
std::optional<std::string> SetUpGame(engine::Engine& engine, const std::string& assetsDir);

// The game's own catalogue folder: $HORDE_ASSETS_DIR when set, else the one built in.
std::string DefaultAssetsDir();

// Builds the scene with the given catalogues (the scene's build function).
void BuildGameScene(engine::Engine& engine, const horde::Catalogues& catalogues);

}  // namespace content
