/*
 * Builds one table that pairs each picture name with the function that draws it and a sprite
 * holding its own copy of that function. The first lookup of any kind builds the table, which only
 * records the functions; no pixels are drawn then. Later calls read the same table, so FindSprite
 * hands out shared sprites while DrawNamedSprite runs the drawing function again.
 */
#include "content/art/art.h"

#include <map>

#include "content/art/raster.h"

namespace content {

namespace {

using raster::Canvas;
using raster::Circle;

// Filling every byte with 255 gives opaque white. The sizes are widened before multiplying so that
// the product is not computed in int.
engine::Image Plain(int w, int h) {
  engine::Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  return img;
}

// The radius stops half a pixel short of the edge: size 128 gives centre 64 and radius 63.5.
engine::Image Disc(int size) {
  Canvas c(size, size);
  float r = static_cast<float>(size) * 0.5f;
  c.Fill(Circle{{r, r}, r - 0.5f}, engine::Color(1));
  return c.ToImage();
}

struct Entry {
  std::function<engine::Image()> draw;
  engine::Sprite sprite;
};
using Table = std::map<std::string, Entry>;

Table BuildTable() {
  Table t;
  auto add = [&t](const std::string& name, std::function<engine::Image()> draw,
                  engine::SliceBorder border = {}) {
    // A repeated name would silently replace the earlier entry, so names must stay unique.
    t[name] = Entry{draw, MakeSprite(name, draw, border)};
  };
  for (const std::string& style : WeaponPictureStyles()) {
    WeaponLook look = DefaultWeaponLook(style);
    // The look is captured by value because the function outlives this loop pass.
    add("weapon_" + style + "_big", [look] { return DrawWeaponPicture(look, 512, 256, true); });
    add("weapon_" + style + "_small", [look] { return DrawWeaponPicture(look, 256, 128, false); });
  }
  for (int i = 0; i < kMaskCount; ++i)
    add("mask_" + std::to_string(i), [i] { return DrawMask(i, 256); });
  for (int i = 0; i < kThemeCount; ++i) {
    std::string n = std::to_string(i);
    add("theme_bg_" + n, [i] { return DrawThemeBackground(i, 512, 1024); });
    add("ground_" + n, [i] { return DrawGroundTexture(i, 512); });
    add("roadside_" + n, [i] { return DrawRoadside(i, 512, 256); });
  }
  add("hand", [] { return DrawHand(256); });
  for (const std::string& icon : IconNames())
    add("icon_" + icon, [icon] { return DrawIcon(icon, 128); });
  add("zombie_body", [] { return DrawZombieBody(256, 320); });
  add("zombie_arm", [] { return DrawZombieArm(96, 256); });
  add("house_ad", [] { return DrawHouseAd(512, 768); });
  add("white", [] { return Plain(4, 4); });
  // Plates and cards of every size: the corners keep a radius of 24 layout units.
  add("panel_round", [] { return DrawPanel(256, 256, 64, engine::Color(1), engine::Color(0)); },
      {64, 24});
  add("circle", [] { return Disc(128); });
  add("progress_bg", [] { return DrawProgressBack(256, 32); });
  add("progress_fill", [] { return DrawProgressFill(256, 32); });
  add("radial_fill", [] { return DrawRadialFill(128); });
  return t;
}

// The function-local static is built once, on the first call, and stays unchanged afterwards.
const Table& Sprites() {
  static const Table table = BuildTable();
  return table;
}

}  // namespace

engine::Sprite MakeSprite(std::string name, std::function<engine::Image()> draw,
                          engine::SliceBorder border) {
  return std::make_shared<const engine::SpriteAsset>(std::move(name), std::move(draw), border);
}

engine::Sprite FindSprite(const std::string& name) {
  const Table& t = Sprites();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second.sprite;
}

engine::Image DrawNamedSprite(const std::string& name) {
  const Table& t = Sprites();
  auto it = t.find(name);
  return it == t.end() ? engine::Image{} : it->second.draw();
}

std::vector<std::string> SpriteNames() {
  std::vector<std::string> names;
  // The map iterates in key order, which is what makes the list sorted.
  for (const auto& entry : Sprites()) names.push_back(entry.first);
  return names;
}

}  // namespace content
