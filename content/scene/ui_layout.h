// The screens of the game laid out for a portrait phone (about 9:16 down to 9:20): every panel's
// object tree with its pictures, texts and buttons, the components of the screens with their
// fields wired inside each panel, and the buttons bound to their handlers. The builders return
// the components so the scene can connect them to the game controller.
//
// Layout rules: the canvas is 960 units high and 432 to 540 wide; what is read or touched keeps
// inside the safe area (clear of a notch and the system bars), nothing that can be touched
// lies closer than kSafeMargin to an edge, every touch target is at least kMinTouchTarget on
// each side, and texts are bold, white and outlined in black. The playing display and the menu
// keep most of the right half free of anything that catches touches, since a touch there fires.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace horde {
class InGameUIManager;
class GameWonPanel;
class MainMenuUIPanel;
class WeaponsPanel;
class ShopTilePager;
class TutorialManager;
class InfoPanel;
class FPSDisplay;
}  // namespace horde

namespace content {

inline constexpr float kSafeMargin = 24;        // layout units from every edge
inline constexpr float kMinTouchTarget = 96;    // layout units on each side
inline constexpr float kNarrowestCanvas = 432;  // 9:20
inline constexpr float kWidestCanvas = 540;     // 9:16

// Where a finger that fires rests, as fractions of the safe area (the whole canvas on a screen
// without a notch or system bars): the middle of the right half, around the spot the fire
// lesson points at. Nothing that a stray shot could press lies there
// once a round has ended.
inline constexpr float kFiringRestLeft = 0.55f, kFiringRestRight = 0.95f;
inline constexpr float kFiringRestBottom = 0.3f, kFiringRestTop = 0.7f;

// The playing display, the death and win overlays and the two end panels, in that draw order.
// `manager` is on the canvas-wide "InGameUI" object; its mainMenuPanel is the menu's, set by
// BuildScreens (or by the caller when building the pieces one by one).
struct InGameUiRefs {
  engine::Ref<horde::InGameUIManager> manager;
  engine::Ref<horde::GameWonPanel> gameWonFigure;
  engine::Ref<engine::Button> grenadeButton;    // "GrenadeButton", bound to GrenadeUsed
  engine::Ref<engine::Button> gameOverRestart;  // RestartButtonPressed
  engine::Ref<engine::Button> gameOverHome;     // HomeButtonPressed, then the reload
  engine::Ref<engine::Button> gameWonRestart;
  engine::Ref<engine::Button> gameWonHome;
};
InGameUiRefs BuildInGameUI(engine::Scene& scene, engine::Transform& canvas);

// The main menu with its cover, round text, hint, button group (sound toggle, weapon button)
// and the weapon shop inside it, hidden until the first panel switch shows it.
struct MainMenuRefs {
  engine::Ref<horde::MainMenuUIPanel> menu;
  engine::Ref<horde::WeaponsPanel> shop;
  engine::Ref<engine::UIImage> cover;  // loadingPanel's image, tinted by the theme
  engine::Ref<engine::Text> hint;
  engine::Ref<engine::Button> soundButton;     // SoundButtonPressed
  engine::Ref<engine::Button> weaponButton;    // WeaponsPanelPressed
  engine::Ref<engine::Button> shopExit;        // ExitButtonPressed
  engine::Ref<engine::Button> upgradeButton;   // IncreaseDamageButtonPressed
  engine::Ref<engine::Button> useButton;       // SelectButtonPressed
  engine::Ref<engine::Button> purchaseButton;  // SelectButtonPressed
  engine::Ref<horde::ShopTilePager> pager;     // pages of the shop's tiles
  engine::Ref<engine::Button> previousPage;
  engine::Ref<engine::Button> nextPage;
};
MainMenuRefs BuildMainMenu(engine::Scene& scene, engine::Transform& canvas);

// A shop tile: a button with the weapon's small picture, carrying a UISingleWeapon.
engine::TemplateRef WeaponTileTemplate();

// The fire and steering lessons with their hands; nothing in them catches touches.
engine::Ref<horde::TutorialManager> BuildTutorial(engine::Scene& scene, engine::Transform& canvas);

// The announcement pop-up (hidden once it first runs).
engine::Ref<horde::InfoPanel> BuildInfoPanel(engine::Scene& scene, engine::Transform& canvas);

// The small frames-per-second read-out at the top-left.
engine::Ref<horde::FPSDisplay> BuildFpsDisplay(engine::Scene& scene, engine::Transform& canvas);

// Every screen on one canvas, in draw order: in-game display and end panels, main menu, tutorial,
// info panel, FPS read-out; the menu is wired to the display and the shop to the menu.
struct ScreensRefs {
  engine::Ref<engine::Canvas> canvas;
  InGameUiRefs inGame;
  MainMenuRefs mainMenu;
  engine::Ref<horde::TutorialManager> tutorial;
  engine::Ref<horde::InfoPanel> info;
  engine::Ref<horde::FPSDisplay> fps;
};
// Makes the canvas object "Canvas" (under `parent` when given) and builds every screen on it.
ScreensRefs BuildScreens(engine::Scene& scene, engine::Transform* parent = nullptr);

}  // namespace content
