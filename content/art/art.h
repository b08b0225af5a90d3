// The game's pictures, drawn by code: weapons, masks, theme skies and ground, and the
// user-interface art. Pictures are straight-alpha RGBA, rows from the top.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"

namespace content {

// How a gun looks: its build ("pistol", "smg", "rifle", "shotgun", "heavy", "laser") and its
// two main colours (metal or casing, and grips or trim).
struct WeaponLook {
  std::string style;
  engine::Color body;
  engine::Color accent;
};

// Every gun build the pictures know, in shop order.
const std::vector<std::string>& WeaponPictureStyles();
// The colours the shop shows a build in.
WeaponLook DefaultWeaponLook(const std::string& style);

// Side view of a gun, muzzle to the right, on a clear background. Big (512x256): detailed with
// a soft shadow (a glow for the laser). Small (256x128): a bold outlined tile icon. An unknown
// style draws the rifle.
engine::Image DrawWeaponPicture(const WeaponLook& look, int w, int h, bool big);

// Number of masks DrawMask knows.
inline constexpr int kMaskCount = 10;
// Front view of a mask worn on an opponent's head, square, clear background; index wraps.
engine::Image DrawMask(int index, int size);

// Number of visual themes: 0 dusk, 1 night, 2 toxic; theme indices below wrap.
inline constexpr int kThemeCount = 3;
// Row of the theme backgrounds where sky meets the ground, as a share of the height; from it
// down the picture is the theme's fog colour.
inline constexpr float kHorizonRow = 0.5f;
// Sky picture behind the world (portrait); opaque.
engine::Image DrawThemeBackground(int theme, int w, int h);
// Fog colour of the road, the same as the background's horizon.
engine::Color ThemeFogColor(int theme);
// Tileable ground texture, square: 0 dirt road, 1 cracked asphalt, 2 stained concrete.
engine::Image DrawGroundTexture(int theme, int size);
// Tileable wall texture along the road: 0 wooden fence, 1 brick, 2 hazard concrete.
engine::Image DrawRoadside(int theme, int w, int h);

// Tutorial hand: a pointing finger, fingertip at the top centre.
engine::Image DrawHand(int size);
// Button icon: "sound_on", "sound_off", "shop", "grenade", "restart", "home", "close", "gold",
// "lock". Unknown names draw nothing (a clear picture).
engine::Image DrawIcon(const std::string& name, int size);
// Names DrawIcon knows.
const std::vector<std::string>& IconNames();
// Rounded panel or button background filling the picture; border of alpha 0 draws none.
engine::Image DrawPanel(int w, int h, float radius, engine::Color color, engine::Color border);
// Round-complete figure: torso with head, and a separate arm hanging from a shoulder pivot at
// the top centre of its picture.
engine::Image DrawZombieBody(int w, int h);
engine::Image DrawZombieArm(int w, int h);
// Poster behind our own game's advertisement; the title is text drawn on top, in the upper
// third, so that part stays calm.
engine::Image DrawHouseAd(int w, int h);
// Progress bar trough (dark) and its fill (white for tinting, drawn full; the display clips it).
engine::Image DrawProgressBack(int w, int h);
engine::Image DrawProgressFill(int w, int h);
// White disc for radial fill amounts (the grenade refill), for tinting.
engine::Image DrawRadialFill(int size);

// A picture drawn on first use; a border makes its corners keep their size (nine-slice).
engine::Sprite MakeSprite(std::string name, std::function<engine::Image()> draw,
                          engine::SliceBorder border = {});
// A named picture of the game, the same object on every call, or nullptr for an unknown name.
// Names: "weapon_<style>_big" / "_small", "mask_0".."mask_9", "theme_bg_<t>", "ground_<t>",
// "roadside_<t>", "hand", "icon_<name>", "zombie_body", "zombie_arm", "house_ad", "white",
// "panel_round", "circle", "progress_bg", "progress_fill", "radial_fill".
engine::Sprite FindSprite(const std::string& name);
// Every name FindSprite knows, sorted.
std::vector<std::string> SpriteNames();
// A fresh drawing of a named picture, bypassing the drawn-once sprite; empty if unknown.
engine::Image DrawNamedSprite(const std::string& name);

}  // namespace content
