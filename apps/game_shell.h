// What the window and browser builds tell the engine about this game: the fonts of its text and
// how desktop players play it with keys.
#pragma once

#include "platform/gl/renderer.h"
#include "platform/window_support.h"

namespace apps {

// The game's two faces, from Debian's fonts-dejavu-core.
inline constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Where the browser build's page files hold the atlas baked from them (horde-font-bake).
inline constexpr const char* kBakedFontAtlasPath = "/fonts/text.atlas";

// The window draws its text from the font files at start-up.
inline engine::RendererOptions GameRendererOptions() {
  return {.regularFont = kRegularFontPath, .boldFont = kBoldFontPath};
}
// The page carries the atlas baked when it was built: no font to download or rasterise.
inline engine::RendererOptions WebRendererOptions() {
  return {.bakedFontAtlas = kBakedFontAtlasPath};
}

// A/D or the arrows steer, Space fires, G throws a grenade by tapping the in-game button.
inline engine::DesktopControls GameDesktopControls() {
  using engine::KeyCode;
  return {.keys = {.left = {KeyCode::A, KeyCode::Left},
                   .right = {KeyCode::D, KeyCode::Right},
                   .fire = {KeyCode::Space},
                   .grenade = {KeyCode::G}},
          .grenadeButton = [](const engine::Scene& scene) {
            return engine::ShowingCentreOf(scene, "GrenadeButton");
          }};
}

}  // namespace apps
