// Shared palette and drawing habits of the game's pictures: cartoon parts lit from above with
// a dark ink outline.
#pragma once

#include "content/art/art.h"
#include "content/art/raster.h"

#include <string>
#include <vector>

namespace content::kit {

using namespace content::raster;

inline Color Ink() { return Hex(0x1c1822); }
inline Color Bone() { return Hex(0xf3ede0); }
inline Color SteelDark() { return Hex(0x343a46); }
inline Color Steel() { return Hex(0x5d6675); }
inline Color SteelLight() { return Hex(0xa9b3c1); }
inline Color Gold() { return Hex(0xf7c435); }
inline Color Blood() { return Hex(0xd9342b); }
inline Color ZombieSkin() { return Hex(0x86b84a); }

// Light-to-dark fill over a shape's height; `light` is how much brighter the top gets.
template <class S>
void Lit(Canvas& c, const S& s, Color base, float light = 0.3f) {
  Box b = s.Bounds();
  c.Fill(s, Paint::Linear({0, b.lo.y}, {0, b.hi.y},
                          {{0.0f, Shade(base, light)}, {0.45f, base}, {1.0f, Shade(base, -0.3f)}}));
}

// A lit part with its ink outline (outline width in design units, 0 for none).
template <class S>
void Part(Canvas& c, const S& s, Color base, float outline, float light = 0.3f) {
  Lit(c, s, base, light);
  if (outline > 0) c.Fill(Outline(s, outline), Ink());
}

// The drawing with an ink rim of `radius` pixels around everything drawn.
inline Canvas WithRim(const Canvas& art, float radius, Color rim) {
  Canvas out = art.Dilated(radius, rim);
  out.Composite(art);
  return out;
}

// The drawing over its own blurred shadow, moved down by `drop` pixels.
inline Canvas WithShadow(const Canvas& art, float blur, int drop, float strength) {
  Canvas out = art.Silhouette(WithAlpha(Hex(0x000000), strength));
  out.Blur(blur);
  Canvas moved(art.width(), art.height());
  moved.Composite(out, 0, drop);
  moved.Composite(art);
  return moved;
}

// The names in a table of pictures, in table order.
template <class T, size_t N>
std::vector<std::string> NamesOf(const T (&table)[N], const char* T::*name) {
  std::vector<std::string> out;
  for (const T& entry : table) out.push_back(entry.*name);
  return out;
}

// Draws a gun's parts on a 512 x 256 design area of the canvas's current view.
void DrawGun(Canvas& c, const WeaponLook& look, bool detail, float ink);

}  // namespace content::kit
