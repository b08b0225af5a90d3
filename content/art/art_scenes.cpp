// The three visual themes: sky pictures (512 x 1024 design area, horizon at mid height), the
// tileable road textures and the roadside walls.
#include <cmath>

#include "content/art/art.h"
#include "content/art/art_kit.h"

namespace content {

using namespace kit;

namespace {

constexpr float kW = 512;
constexpr float kH = 1024;
constexpr float kHorizon = kH * kHorizonRow;

// A clear layer over the sky above the horizon, mapped as `c` is: the clouds and smoke drawn on
// it stay well above the horizon, so the rows below need no storage.
Canvas SkyLayer(const Canvas& c) {
  constexpr float kBelow = 48;  // design units under the horizon, for blur and puffs
  // Turns a design height into a pixel row: the view's origin plus the height times the scale. The
  // result is capped at the canvas height, and width and view match those of `c`, so compositing
  // the layer at 0, 0 puts its shapes where they would have landed on `c`.
  float rows = c.origin().y + (kHorizon + kBelow) * c.scale();
  Canvas layer(c.width(), std::min(c.height(), static_cast<int>(std::ceil(rows))));
  layer.SetView(c.origin(), c.scale());
  return layer;
}

// Sky down to the horizon, fog colour below it.
void Sky(Canvas& c, std::vector<std::pair<float, Color>> stops) {
  // The rectangle reaches one design width past either side, so a view wider than the design area
  // still gets sky at its edges. The extra unit at the bottom overlaps the fog that Horizon paints
  // later and leaves no seam between them.
  c.Fill(RectLTRB(-kW, -kH, 2 * kW, kHorizon + 1), Paint::Linear({0, 0}, {0, kHorizon}, stops));
}

// Mist rising from the horizon, then the flat fog colour the road fades into.
void Horizon(Canvas& c, Color fog, float height) {
  // The gradient starts from the fog colour at zero alpha rather than from another colour, so the
  // mist only gains opacity on its way down and its hue stays the same.
  c.Fill(RectLTRB(-kW, kHorizon - height, 2 * kW, kHorizon + 1),
         Paint::Linear({0, kHorizon - height}, {0, kHorizon}, WithAlpha(fog, 0), fog));
  // This opaque fill covers whatever was drawn to just below the horizon, such as ridge bottoms,
  // tree roots and building feet. It therefore has to be the last step of a sky, and
  // DrawThemeBackground relies on it when it repeats a single row of fog.
  c.Fill(RectLTRB(-kW, kHorizon, 2 * kW, 2 * kH), fog);
}

// Ragged ridge from left to right along `base`, `height` tall at most.
Polygon Ridge(Rng& rng, float base, float height, float step, float roughness) {
  // The outline starts and ends two units below the horizon, which closes the shape there; Horizon
  // later hides that bottom edge.
  std::vector<Vec2> pts = {{-20, kHorizon + 2}};
  float y = base - height * 0.5f;
  for (float x = -20; x <= kW + 20; x += step) {
    // A random walk: each point moves by at most `roughness` from the one before. The clamp keeps
    // it between 15% and 100% of `height` above `base`, so a height of 90 gives crests from 13.5
    // to 90 units up.
    y = std::clamp(y + rng.Range(-roughness, roughness), base - height, base - height * 0.15f);
    pts.push_back({x, y});
  }
  pts.push_back({kW + 20, kHorizon + 2});
  return Polygon{std::move(pts)};
}

// Draws one segment, then calls itself from its end for two or three thinner, shorter children
// until `depth` reaches 0. The cost grows quickly with depth: 4 gives between 31 and 121 segments
// per tree. Angles are in radians and y grows downwards, so minus half pi points up.
void Branch(Canvas& c, Rng& rng, Vec2 p, float angle, float length, float width, int depth,
            Color color) {
  Vec2 end = p + Vec2(std::cos(angle), std::sin(angle)) * length;
  c.Fill(Line{p, end, width}, color);
  if (depth == 0) return;
  int children = rng.Int(2, 3);
  for (int i = 0; i < children; ++i) {
    // Children alternate sides, even ones turning negative and odd ones positive, so each fork
    // opens both ways.
    float turn = rng.Range(0.25f, 0.75f) * (i % 2 == 0 ? -1.0f : 1.0f);
    Branch(c, rng, end, angle + turn, length * rng.Range(0.55f, 0.78f), width * 0.62f, depth - 1,
           color);
  }
}

// A bank of streaky cloud: staggered rounded bars with a lit edge, softened on its own layer.
void Clouds(Canvas& c, Rng& rng, int count, float top, float bottom, Color dark, Color bright,
            Color rim, bool litBelow) {
  Canvas layer = SkyLayer(c);
  for (int i = 0; i < count; ++i) {
    float y = rng.Range(top, bottom), x = rng.Range(-60, kW + 20);
    // Position within the bank, 0 at `top` and 1 at `bottom`, which shifts the body colour from
    // `dark` to `bright`. The lower limit of 1 on the divisor avoids a division by zero when both
    // heights are equal.
    float t = (y - top) / std::max(bottom - top, 1.0f);
    Color body = Mix(dark, bright, t);
    int bars = rng.Int(2, 3);
    for (int b = 0; b < bars; ++b) {
      float h = rng.Range(9, 16);
      float len = rng.Range(60, 150);
      Vec2 centre(x + rng.Range(-40, 40), y + static_cast<float>(b) * h * 1.3f);
      auto bar = RoundRect{centre, {len, h}, h};
      Vec2 edge = centre + Vec2(0, litBelow ? h * 0.55f : -h * 0.55f);
      // The rim goes down first, shifted towards the lit side, and the slightly shrunken body then
      // covers all but its edge. Swapping the two fills would paint the rim over the cloud.
      layer.Fill(RoundRect{edge, {len - h * 0.5f, h * 0.6f}, h * 0.6f}, rim);
      layer.Fill(Grown(bar, -1.5f), body);
    }
  }
  // The radius is multiplied by the view scale so that the softness stays in proportion to the
  // picture at any output size.
  layer.Blur(2.0f * c.scale());
  c.Composite(layer, 0, 0, 0.9f);
}

// A puffy cloud: a row of round tops over a flat base, lit on top.
void Puff(Canvas& c, Rng& rng, Vec2 centre, float width, Color body, Color rim) {
  Canvas layer = SkyLayer(c);
  // One round top per 26 units of width, so 190 gives 7. A width below 26 gives none, and only the
  // flat base is drawn.
  int puffs = static_cast<int>(width / 26);
  std::vector<Circle> tops;
  for (int i = 0; i < puffs; ++i) {
    float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(puffs) - 0.5f;
    // `t` runs from just above -0.5 to just below 0.5, so the factor falls from 1 in the middle to
    // a little over 0.4 at the ends and the radius stays positive. Each centre is then raised by
    // half its radius, which makes the middle tops stand highest.
    float r = (1.0f - std::abs(t) * 1.2f) * rng.Range(22, 34);
    tops.push_back({centre + Vec2(t * width, -r * 0.5f), r});
  }
  auto base = RoundRect{centre + Vec2(0, 6), {width * 0.5f, 12}, 12};
  for (const Circle& top : tops) layer.Fill(top, rim);
  layer.Fill(base, rim);
  // All rims are down before the first body, so bodies cover the rims of their neighbours and
  // light remains only on the outer contour. Shifting by (2, 4) and shrinking by 2 leaves 6 units
  // of rim at the top, 4 at the left and none at the right or bottom.
  for (const Circle& top : tops) layer.Fill(Circle{top.c + Vec2(2, 4), top.r - 2}, body);
  layer.Fill(Grown(base, -1), body);
  layer.Blur(1.5f * c.scale());
  c.Composite(layer, 0, 0, 0.92f);
}

void Bird(Canvas& c, Vec2 p, float span, Color color) {
  c.Fill(Path{{p + Vec2(-span, -span * 0.3f), p, p + Vec2(span, -span * 0.3f)}, span * 0.22f},
         color);
}

// Paints from back to front, each step covering the ones before: gradient, sun, clouds, birds,
// hills, trees, foreground ridge and mist. One random generator serves all steps after the sun, so
// adding or removing a draw changes everything that follows it.
void Dusk(Canvas& c) {
  Color fog = ThemeFogColor(0);
  Sky(c, {{0.0f, Hex(0x1e0f33)},
          {0.32f, Hex(0x4d1d5c)},
          {0.58f, Hex(0xa23a62)},
          {0.8f, Hex(0xe7733f)},
          {1.0f, fog}});
  // Low sun with its glow.
  Vec2 sun(330, kHorizon - 120);
  c.Fill(Circle{sun, 260},
         Paint::Radial(sun, 260, WithAlpha(Hex(0xffc46b), 0.55f), WithAlpha(Hex(0xffc46b), 0)));
  c.Fill(Circle{sun, 66},
         Paint::Vertical({{0, sun.y - 66}, {0, sun.y + 66}}, Hex(0xfff0a8), Hex(0xff9a3d)));
  // Streaks of cloud lit from below by the sun.
  Rng rng(11);
  Clouds(c, rng, 7, 120, kHorizon - 90, Hex(0x40194f), Hex(0xb5406a), Hex(0xffa866), true);
  for (int i = 0; i < 5; ++i)
    Bird(c, {rng.Range(60, 460), rng.Range(220, 400)}, rng.Range(6, 11), Hex(0x2a1030));
  // Far hills, near hills and the dead trees.
  c.Fill(Ridge(rng, kHorizon - 6, 90, 24, 16), Mix(fog, Hex(0x6a2c5a), 0.45f));
  // The near ridge takes 70% of its dark colour and the far one 45%, so the far hills sit closer
  // to the fog and look more distant.
  c.Fill(Ridge(rng, kHorizon + 2, 46, 18, 10), Mix(fog, Hex(0x3a1640), 0.7f));
  Color tree = Hex(0x2a1232);
  for (int i = 0; i < 7; ++i) {
    // Trees stand 76 units apart with up to 20 units of jitter either way, so neighbouring trunks
    // stay at least 36 units apart.
    float x = 20 + static_cast<float>(i) * 76 + rng.Range(-20, 20);
    float h = rng.Range(40, 110);
    Branch(c, rng, {x, kHorizon + 4}, -engine::kPi * 0.5f + rng.Range(-0.12f, 0.12f), h * 0.5f,
           rng.Range(6, 10), 4, tree);
  }
  // Uses the tree colour and comes after the trees, so the trunks merge into the ground instead of
  // ending in visible stumps.
  c.Fill(Ridge(rng, kHorizon + 6, 20, 14, 6), tree);
  Horizon(c, fog, 40);
}

void Night(Canvas& c) {
  Color fog = ThemeFogColor(1);
  Sky(c, {{0.0f, Hex(0x04060f)}, {0.45f, Hex(0x0b1533)}, {0.8f, Hex(0x1c2f5c)}, {1.0f, fog}});
  Rng rng(23);
  for (int i = 0; i < 170; ++i) {
    Vec2 p(rng.Range(0, kW), rng.Range(0, kHorizon * 0.8f));
    float r = rng.Range(0.6f, 2.2f);
    // Stars fade towards the horizon. As they stop at 80% of the way down, the height factor is
    // never less than 0.2.
    float a = rng.Range(0.35f, 1.0f) * (1.0f - p.y / kHorizon);
    c.Fill(Circle{p, r}, WithAlpha(Hex(0xe8eeff), a));
  }
  for (int i = 0; i < 4; ++i) {
    Vec2 p(rng.Range(40, 470), rng.Range(40, 300));
    c.Fill(Line{p - Vec2(7, 0), p + Vec2(7, 0), 1.5f}, WithAlpha(Hex(0xffffff), 0.7f));
    c.Fill(Line{p - Vec2(0, 7), p + Vec2(0, 7), 1.5f}, WithAlpha(Hex(0xffffff), 0.7f));
    c.Fill(Circle{p, 2.4f}, Hex(0xffffff));
  }
  // Moon with craters and halo.
  Vec2 moon(352, 236);
  c.Fill(Circle{moon, 230},
         Paint::Radial(moon, 230, WithAlpha(Hex(0x9fb8ff), 0.3f), WithAlpha(Hex(0x9fb8ff), 0)));
  // The gradient centre is moved 20 units up and left to make the disc look round. The opposite
  // edge is then about 28 + 62 = 90 units away, which is where the gradient ends.
  c.Fill(Circle{moon, 62}, Paint::Radial(moon - Vec2(20), 90, Hex(0xfffbe6), Hex(0xd6d2b8)));
  // Offsets from the moon's centre, paired by index with `sizes`; the loop below has the count 5
  // written out, so all three must change together.
  const Vec2 craters[] = {{-20, -14}, {18, 10}, {-6, 26}, {24, -24}, {-30, 16}};
  const float sizes[] = {13, 10, 7, 6, 5};
  for (int i = 0; i < 5; ++i)
    c.Fill(Circle{moon + craters[i], sizes[i]}, WithAlpha(Hex(0xb8b39a), 0.7f));
  Puff(c, rng, {300, 300}, 190, Hex(0x17244a), Hex(0x7d8fbf));
  Puff(c, rng, {80, 180}, 150, Hex(0x111a38), Hex(0x4e5f8f));
  Puff(c, rng, {470, 410}, 130, Hex(0x1b2b56), Hex(0x6d7fae));
  // Two rows of ruined city: the far one lighter in the fog.
  for (int layer = 0; layer < 2; ++layer) {
    Color block = layer == 0 ? Mix(fog, Hex(0x0e1630), 0.45f) : Hex(0x0b1122);
    float x = -10;
    while (x < kW + 10) {
      float w = rng.Range(34, 78);
      float h = layer == 0 ? rng.Range(80, 230) : rng.Range(40, 150);
      float top = kHorizon - h;
      // The outline climbs the left wall, crosses the broken roof line and comes down the right
      // wall to below the horizon.
      std::vector<Vec2> pts = {{x, kHorizon + 2}, {x, top + rng.Range(0, 20)}};
      int notches = rng.Int(1, 3);
      for (int k = 1; k <= notches; ++k) {
        // Spaces the notches evenly inside the block: with a width of 60 and two notches they fall
        // at 20 and 40. Each is a V of three points, 10 units wide.
        float nx = x + w * static_cast<float>(k) / static_cast<float>(notches + 1);
        pts.push_back({nx - 5, top + rng.Range(-6, 14)});
        pts.push_back({nx, top + rng.Range(14, 34)});
        pts.push_back({nx + 5, top + rng.Range(-6, 12)});
      }
      pts.push_back({x + w, top + rng.Range(0, 24)});
      pts.push_back({x + w, kHorizon + 2});
      c.Fill(Polygon{pts}, block);
      if (layer == 1 && rng.Uniform() < 0.3f) {
        // Antenna on a taller block.
        c.Fill(Line{{x + w * 0.5f, top + 10}, {x + w * 0.5f, top - 26}, 2.5f}, block);
      }
      // Windows start 34 units below the top, the deepest a notch can cut, so none hangs in a gap
      // of the roof line. Blocks 48 units tall or less get no windows.
      for (float wy = top + 34; wy < kHorizon - 14; wy += 16) {
        for (float wx = x + 8; wx < x + w - 8; wx += 12) {
          float roll = rng.Uniform();
          // One draw decides both whether a window is lit and its colour: below 0.03 gives yellow,
          // 0.03 to 0.09 orange, and the rest stay dark.
          if (roll < 0.09f) {
            Color lamp = roll < 0.03f ? Hex(0xffd36b) : Hex(0xff9e4a);
            c.Fill(RectLTRB(wx, wy, wx + 5, wy + 7), WithAlpha(lamp, layer == 0 ? 0.5f : 0.9f));
          }
        }
      }
      // Neighbours may overlap by 6 units or stand up to 8 apart. As a block is at least 34 wide,
      // `x` still advances by 28 or more and the loop ends.
      x += w + rng.Range(-6, 8);
    }
  }
  Horizon(c, fog, 60);
}

void Toxic(Canvas& c) {
  Color fog = ThemeFogColor(2);
  Sky(c, {{0.0f, Hex(0x0d160b)}, {0.4f, Hex(0x213b17)}, {0.78f, Hex(0x56802b)}, {1.0f, fog}});
  // Murky clouds of smog.
  Field smog(c, std::max(1, static_cast<int>(4 * c.scale())),
             [](Vec2 q) { return Fractal(q * Vec2(1.0f / 90.0f, 1.0f / 40.0f), 4, 0, 7); });
  c.PerPixel(
      [&](Vec2 q, int x, int y) {
        // Weights the smog by height: full at y = 260, falling evenly to nothing at 0 and 520.
        float band = std::clamp(1.0f - std::abs(q.y - 260) / 260, 0.0f, 1.0f);
        // Noise below 0.48 stays clear. For example, noise of 0.73 at y = 130 gives 0.55 * 0.5 *
        // 0.55, an alpha of about 0.15.
        float a = std::clamp((smog.At(x, y) - 0.48f) * 2.2f, 0.0f, 1.0f) * band * 0.55f;
        return WithAlpha(Hex(0x9cc44e), a);
      },
      Box{{0, 0}, {kW, kHorizon}});
  Vec2 sun(142, 300);
  c.Fill(Circle{sun, 150},
         Paint::Radial(sun, 150, WithAlpha(Hex(0xe4ff8a), 0.35f), WithAlpha(Hex(0xe4ff8a), 0)));
  c.Fill(Circle{sun, 38}, WithAlpha(Hex(0xf1ffb0), 0.8f));
  Rng rng(37);
  Color far = Mix(fog, Hex(0x1e2e14), 0.4f);
  Color near = Hex(0x17220f);
  // Cooling towers far away.
  for (float x : {70.0f, 150.0f, 420.0f}) {
    float h = rng.Range(110, 150), top = kHorizon - h;
    c.Fill(Polygon{{{x - 46, kHorizon + 2},
                    {x - 30, top + h * 0.5f},
                    {x - 26, top},
                    {x + 26, top},
                    {x + 30, top + h * 0.5f},
                    {x + 46, kHorizon + 2}}},
           far);
  }
  // Smoke plumes leaning with the wind, blurred into a soft layer.
  struct Chimney {
    // Centre position, height above the horizon and width at the top, in design units.
    float x, h, w;
  };
  const Chimney chimneys[] = {{224, 250, 18}, {262, 300, 22}, {330, 220, 16}, {470, 260, 20}};
  Canvas smoke = SkyLayer(c);
  for (const Chimney& ch : chimneys) {
    Vec2 p(ch.x, kHorizon - ch.h);
    for (int i = 0; i < 22; ++i) {
      float t = static_cast<float>(i);
      // The sideways drift grows with the square of `t` while the rise is linear, so the plume
      // bends over: puff 10 is about 115 units right and 94 up, before jitter.
      Vec2 q = p + Vec2(t * 6 + t * t * 0.55f + rng.Range(-4, 4), -t * 9 - 4);
      float r = 6 + t * 2.6f;
      float fade = 1.0f - t / 24.0f;
      smoke.Fill(Circle{q, r}, WithAlpha(Mix(Hex(0x3d4a2c), Hex(0x8fa466), t / 22), 0.7f * fade));
    }
  }
  smoke.Blur(5 * c.scale());
  // The smoke goes on before the stacks are drawn in the second pass over `chimneys`, so each
  // stack covers the blurred start of its plume.
  c.Composite(smoke);
  for (const Chimney& ch : chimneys) {
    float top = kHorizon - ch.h;
    c.Fill(Polygon{{{ch.x - ch.w * 0.5f, top},
                    {ch.x + ch.w * 0.5f, top},
                    {ch.x + ch.w * 0.7f, kHorizon + 2},
                    {ch.x - ch.w * 0.7f, kHorizon + 2}}},
           near);
    c.Fill(RectLTRB(ch.x - ch.w * 0.65f, top - 6, ch.x + ch.w * 0.65f, top + 4), near);
    for (int k = 1; k <= 2; ++k) {
      float y = top + static_cast<float>(k) * 26;
      c.Fill(RectLTRB(ch.x - ch.w * 0.5f, y, ch.x + ch.w * 0.5f, y + 6),
             WithAlpha(Hex(0xb63a24), 0.8f));
    }
    c.Fill(Circle{{ch.x, top - 10}, 3}, Hex(0xff3b2a));
  }
  // Factory halls with saw-tooth roofs and lit windows.
  float x = -10;
  while (x < kW + 10) {
    float w = rng.Range(60, 110), h = rng.Range(40, 90), top = kHorizon - h;
    std::vector<Vec2> pts = {{x, kHorizon + 2}, {x, top}};
    // Widths of 60 to 110 give 2 to 5 teeth, so the divisions by `teeth` below are never by zero.
    // Each tooth is a vertical rise of 16 units followed by a slope back down to `top`.
    int teeth = static_cast<int>(w / 22);
    for (int k = 0; k < teeth; ++k) {
      float tx = x + w * static_cast<float>(k) / static_cast<float>(teeth);
      pts.push_back({tx, top - 16});
      pts.push_back({tx + w / static_cast<float>(teeth), top});
    }
    pts.push_back({x + w, kHorizon + 2});
    c.Fill(Polygon{pts}, near);
    for (float wx = x + 10; wx < x + w - 10; wx += 16) {
      if (rng.Uniform() < 0.4f) {
        c.Fill(RectLTRB(wx, top + 14, wx + 8, top + 24), WithAlpha(Hex(0xb6ff4a), 0.85f));
      }
    }
    x += w + rng.Range(0, 14);
  }
  // Specks drifting in the haze.
  for (int i = 0; i < 60; ++i) {
    Vec2 p(rng.Range(0, kW), rng.Range(80, kHorizon));
    c.Fill(Circle{p, rng.Range(1, 2.6f)}, WithAlpha(Hex(0xd8ff7a), rng.Range(0.2f, 0.6f)));
  }
  Horizon(c, fog, 70);
}

// Per-pixel base of a tileable texture: broad patches, finer mottling and a grain per pixel.
template <class F>
void Ground(Canvas& c, int cells, std::uint32_t seed, F&& color) {
  int size = c.width();
  // Converts design units to noise cells, so the 512 units of a tile span exactly `cells` cells.
  // The same count goes to Fractal, and the finer layer multiplies both by 4; changing one without
  // the other would break the match at the tile edges.
  float k = static_cast<float>(cells) / kW;
  // Four design units in whole pixels. At a scale below 0.25 the cast gives 0, which is raised to
  // 1.
  int step = std::max(1, static_cast<int>(4 * c.scale()));
  Field broad(c, step, [&](Vec2 q) { return Fractal(q * k, 3, cells, seed); });
  Field mottle(c, step, [&](Vec2 q) { return Fractal(q * k * 4.0f, 2, cells * 4, seed + 7); });
  c.PerPixel([&](Vec2, int x, int y) {
    return color(broad.At(x, y), mottle.At(x, y), Hash(x % size, y % size, seed + 9));
  });
}

// A crack wandering from `start`, splitting now and then.
void Crack(Canvas& c, Rng& rng, Vec2 start, float angle, float length, float width, Color dark,
           Color light, int depth) {
  std::vector<Vec2> pts = {start};
  Vec2 p = start;
  // The crack advances in steps of 11 units, so a length of 60 gives 5 steps and one under 11
  // gives none.
  int steps = static_cast<int>(length / 11);
  float heading = angle;
  for (int i = 0; i < steps; ++i) {
    // Kinks around a steady heading, as a crack runs through a slab.
    angle = heading + rng.Range(-0.7f, 0.7f);
    p += Vec2(std::cos(angle), std::sin(angle)) * 11.0f;
    pts.push_back(p);
    // Each step has a 10% chance of a side crack, which is shorter and thinner. `depth` bounds the
    // recursion, and side cracks are drawn before their parent, which then covers the joints.
    if (depth > 0 && rng.Uniform() < 0.1f)
      Crack(c, rng, p, heading + rng.Range(-1.2f, 1.2f), length * 0.45f, width * 0.65f, dark, light,
            depth - 1);
  }
  Path crack{pts, width + 2.5f};
  // The pale copy sits 1.5 units lower and goes down first, so the dark strokes leave only a lit
  // lower lip. The wider, faint stroke then softens the border before the solid core.
  c.Fill(Path{Transform(pts, {0, 0}, {1, 1}, 0, {0, 1.5f}), width}, WithAlpha(light, 0.4f));
  c.Fill(crack, WithAlpha(dark, 0.35f));
  crack.width = width;
  c.Fill(crack, dark);
}

void DirtGround(Canvas& c) {
  Ground(c, 4, 101, [](float broad, float mottle, float grain) {
    Color base = Mix(Hex(0x5e3d27), Hex(0x9c6c45), broad);
    // Only mottling above 0.58 darkens the soil, and the blend stops at 0.3 once the noise reaches
    // 0.78.
    base = Mix(base, Hex(0x4a2f1f), std::clamp((mottle - 0.58f) * 1.5f, 0.0f, 0.3f));
    return Shade(base, (grain - 0.5f) * 0.16f);
  });
  Rng rng(5);
  for (int i = 0; i < 6; ++i) {
    Crack(c, rng, {rng.Range(0, kW), rng.Range(0, kW)}, rng.Range(0, 6.28f), rng.Range(60, 120),
          3.5f, Hex(0x2e1c12), Hex(0xc89a6a), 1);
  }
  for (int i = 0; i < 80; ++i) {
    Vec2 p(rng.Range(0, kW), rng.Range(0, kW));
    float r = rng.Range(2.5f, 7.5f);
    Color stone = Mix(Hex(0x7b6a5a), Hex(0xc4b39c), rng.Uniform());
    c.Fill(Ellipse{p + Vec2(1, 2), Vec2(r, r * 0.7f)}, WithAlpha(Hex(0x1e120a), 0.45f));
    c.Fill(Ellipse{p, Vec2(r, r * 0.7f)},
           Paint::Vertical({{0, p.y - r}, {0, p.y + r}}, Shade(stone, 0.3f), Shade(stone, -0.2f)));
  }
}

void AsphaltGround(Canvas& c) {
  Ground(c, 4, 202, [](float broad, float mottle, float grain) {
    Color base = Mix(Hex(0x2a2c32), Hex(0x474a52), broad);
    base = Shade(base, (mottle - 0.5f) * 0.18f);
    // Bright and dark aggregate stones in the tar.
    if (grain > 0.93f) return Mix(base, Hex(0x8d919b), (grain - 0.93f) * 10.0f);
    if (grain < 0.06f) return Shade(base, -0.45f);
    return Shade(base, (grain - 0.5f) * 0.14f);
  });
  Rng rng(9);
  // Patched repairs in darker, fresher tar.
  for (int i = 0; i < 3; ++i) {
    Vec2 p(rng.Range(0, kW), rng.Range(0, kW));
    std::vector<Vec2> pts = RegularPoints(p, 1, 7, rng.Range(0, 1));
    // The seven points lie at distance 1 from `p`, so the subtraction yields pure directions.
    // Scaling each by its own random amounts makes the patch irregular and, on the whole, wider
    // than tall.
    for (Vec2& v : pts) v = p + (v - p) * Vec2(rng.Range(40, 80), rng.Range(26, 50));
    auto patch = Grown(Polygon{pts}, 6);
    c.Fill(patch, WithAlpha(Hex(0x17181c), 0.55f));
    c.Fill(Outline(patch, 2.5f), WithAlpha(Hex(0x0c0c0e), 0.8f));
  }
  for (int i = 0; i < 8; ++i) {
    Crack(c, rng, {rng.Range(0, kW), rng.Range(0, kW)}, rng.Range(0, 6.28f), rng.Range(90, 200), 4,
          Hex(0x0b0c0e), Hex(0x6a6e78), 2);
  }
}

void ConcreteGround(Canvas& c) {
  Ground(c, 4, 303, [](float broad, float mottle, float grain) {
    Color base = Mix(Hex(0x74776e), Hex(0xa5a89c), broad);
    // Grime settling in patches.
    base = Mix(base, Hex(0x4d5140), std::clamp((mottle - 0.55f) * 1.6f, 0.0f, 0.45f));
    return Shade(base, (grain - 0.5f) * 0.12f);
  });
  // Slab seams on a 2 x 2 grid (on the tile edges and the middle, so it tiles).
  for (float v : {0.0f, kW * 0.5f}) {
    c.Fill(Line{{v, -10}, {v, kW + 10}, 5}, WithAlpha(Hex(0x2f312c), 0.8f));
    c.Fill(Line{{-10, v}, {kW + 10, v}, 5}, WithAlpha(Hex(0x2f312c), 0.8f));
    c.Fill(Line{{v + 4, -10}, {v + 4, kW + 10}, 2}, WithAlpha(Hex(0xc8cbbf), 0.5f));
    c.Fill(Line{{-10, v + 4}, {kW + 10, v + 4}, 2}, WithAlpha(Hex(0xc8cbbf), 0.5f));
  }
  Rng rng(13);
  // Toxic sludge pools: noise thresholded into glossy green puddles.
  Field pools(c, std::max(1, static_cast<int>(2 * c.scale())),
              [](Vec2 q) { return Fractal(q * (4.0f / kW), 4, 4, 404); });
  c.PerPixel([&](Vec2, int x, int y) {
    float n = pools.At(x, y);
    // Two thresholds on the same noise: the rim begins at 0.61 and the pool at 0.65, which is
    // fully wet from about 0.72. At 0.65 `wet` is 0 and `rim` 0.56; at 0.73 they are 1 and 0.
    float wet = std::clamp((n - 0.65f) * 14.0f, 0.0f, 1.0f);
    float rim = std::clamp((n - 0.61f) * 14.0f, 0.0f, 1.0f) - wet;
    Color sludge = Mix(Hex(0x4f9a1c), Hex(0xb8ff3a), std::clamp((n - 0.65f) * 6.0f, 0.0f, 1.0f));
    // Both branches give the same alpha where `wet` reaches 0, so opacity has no jump at the edge
    // of a pool.
    if (wet > 0) return WithAlpha(sludge, 0.92f * wet + rim * 0.6f);
    return WithAlpha(Hex(0x36471c), rim * 0.6f);
  });
  for (int i = 0; i < 8; ++i) {
    Crack(c, rng, {rng.Range(0, kW), rng.Range(0, kW)}, rng.Range(0, 6.28f), rng.Range(50, 120), 3,
          Hex(0x2a2c27), Hex(0xd0d3c8), 1);
  }
}

void Fence(Canvas& c) {
  Rng rng(41);
  // Dark backing that shows through the 6-unit gaps between planks. Eight planks at a pitch of 64
  // fill the 512 units exactly, so the fence repeats along the road.
  c.Fill(RectLTRB(-10, -10, kW + 10, kW * 0.5f + 10), Hex(0x1c120c));
  for (int i = 0; i < 8; ++i) {
    float x = static_cast<float>(i) * 64;
    Color wood = Mix(Hex(0x6b4a32), Hex(0x9a7450), rng.Uniform());
    auto plank = RectLTRB(x + 3, -20, x + 61, kW * 0.5f + 20, 3);
    c.Fill(plank, Paint::Linear({x, 0}, {x + 64, 0}, Shade(wood, 0.12f), Shade(wood, -0.2f)));
    for (int k = 0; k < 4; ++k) {
      float gx = x + rng.Range(10, 54);
      c.Fill(Path{{{gx, -10}, {gx + rng.Range(-4, 4), 130}, {gx + rng.Range(-4, 4), 270}}, 2},
             WithAlpha(Shade(wood, -0.45f), 0.6f));
    }
    c.Fill(Circle{{x + 32 + rng.Range(-12, 12), rng.Range(30, 220)}, rng.Range(3, 6)},
           WithAlpha(Shade(wood, -0.5f), 0.8f));
  }
  for (float y : {56.0f, 190.0f}) {
    auto rail = RectLTRB(-10, y, kW + 10, y + 26, 3);
    // A shadow strip directly under the rail, which makes it stand out from the planks.
    c.Fill(RectLTRB(-10, y + 26, kW + 10, y + 32), WithAlpha(Hex(0x000000), 0.35f));
    Lit(c, rail, Hex(0x7a5538), 0.2f);
    for (int i = 0; i < 8; ++i)
      for (float ny : {y + 7, y + 19})
        c.Fill(Circle{{static_cast<float>(i) * 64 + 32, ny}, 2.5f}, Hex(0x3a3a40));
  }
}

void Brick(Canvas& c) {
  Rng rng(43);
  c.Fill(RectLTRB(-10, -10, kW + 10, kW * 0.5f + 10), Hex(0x3d3a38));
  const float bw = 64, bh = 32;
  for (int row = 0; row < 8; ++row) {
    float y = static_cast<float>(row) * bh;
    float shift = row % 2 ? bw * 0.5f : 0.0f;
    // Odd rows are shifted by 32 units, so column -1 spans -32 to 32 there and fills the left end
    // of the row.
    for (int col = -1; col < 8; ++col) {
      float x = static_cast<float>(col) * bw + shift;
      Color brick = Mix(Hex(0x6e2f24), Hex(0xa24a34), rng.Uniform());
      if (rng.Uniform() < 0.08f) brick = Hex(0x4a2620);
      auto b = RectLTRB(x + 2.5f, y + 2.5f, x + bw - 2.5f, y + bh - 2.5f, 3);
      c.Fill(b, Paint::Vertical({{0, y}, {0, y + bh}}, Shade(brick, 0.15f), Shade(brick, -0.2f)));
      c.Fill(Line{{x + 5, y + 5}, {x + bw - 5, y + 5}, 1.5f}, WithAlpha(Hex(0xffffff), 0.15f));
    }
  }
  // Soot climbing from the foot of the wall.
  c.Fill(RectLTRB(-10, 120, kW + 10, kW * 0.5f + 10),
         Paint::Linear({0, 120}, {0, 256}, WithAlpha(Hex(0x120c0a), 0),
                       WithAlpha(Hex(0x120c0a), 0.5f)));
}

void Barrier(Canvas& c) {
  Ground(c, 4, 505, [](float broad, float mottle, float grain) {
    Color base = Mix(Hex(0x70736a), Hex(0x9a9d91), broad);
    base = Mix(base, Hex(0x4d5140), std::clamp((mottle - 0.55f) * 1.6f, 0.0f, 0.4f));
    return Shade(base, (grain - 0.5f) * 0.12f);
  });
  // Hazard band of yellow and black stripes.
  auto band = RectLTRB(-10, 150, kW + 10, 214);
  c.Fill(band, Hex(0xf2c12e));
  // Stripes lean 64 units over the 64-unit band and repeat every 64 units, so eight periods fit
  // the width. Starting at -1 fills the upper left corner, where that stripe's top edge spans 0 to
  // 32, and the clip removes what falls outside the band.
  for (int i = -1; i < 9; ++i) {
    float x = static_cast<float>(i) * 64;
    c.Fill(Clip(Polygon{{{x, 214}, {x + 32, 214}, {x + 96, 150}, {x + 64, 150}}}, band),
           Hex(0x1f1d1a));
  }
  c.Fill(Line{{-10, 150}, {kW + 10, 150}, 4}, Hex(0x2b2a26));
  c.Fill(Line{{-10, 214}, {kW + 10, 214}, 4}, Hex(0x2b2a26));
  // Sludge running down from the top.
  Rng rng(47);
  for (int i = 0; i < 9; ++i) {
    float x = rng.Range(0, kW), len = rng.Range(30, 120), w = rng.Range(6, 14);
    c.Fill(Join(Line{{x, -4}, {x, len}, w}, Circle{{x, len}, w * 0.75f}), Hex(0x6fbf2a));
    c.Fill(Line{{x - w * 0.2f, 0}, {x - w * 0.2f, len - 4}, w * 0.25f}, Hex(0xc4ff6a));
  }
  // Drawn after the drips so that their upper ends merge into one continuous edge of sludge.
  c.Fill(RectLTRB(-10, -10, kW + 10, 8), Hex(0x6fbf2a));
}

}  // namespace

namespace {

// Everything one theme draws, and its fog.
struct ThemeArt {
  // Each sky function has to end with Horizon in this theme's fog colour. It looks that colour up
  // by its own fixed index, so reordering the table means changing the index inside Dusk, Night
  // and Toxic as well.
  void (*sky)(Canvas&);
  void (*ground)(Canvas&);
  void (*roadside)(Canvas&);
  std::uint32_t fog;
};

// Any integer is wrapped into the table, negative ones included: with three themes, -1 gives -1 +
// 3 = 2 and 4 gives 1.
const ThemeArt& ThemeOf(int theme) {
  static const ThemeArt themes[kThemeCount] = {{Dusk, DirtGround, Fence, 0xf09a5c},
                                               {Night, AsphaltGround, Brick, 0x34497a},
                                               {Toxic, ConcreteGround, Barrier, 0x93b64c}};
  return themes[((theme % kThemeCount) + kThemeCount) % kThemeCount];
}

}  // namespace

engine::Color ThemeFogColor(int theme) { return Hex(ThemeOf(theme).fog); }

engine::Image DrawThemeBackground(int theme, int w, int h) {
  // Every sky ends with the flat fog over all below the horizon, so only the rows down to just
  // past it are drawn; the rest repeat the last of them, a row of fog.
  Canvas view(w, 1);
  // The full height `h` is passed although this canvas has one row, because only the resulting
  // origin and scale are needed. The real canvas below must get the same arguments, or the row
  // computed here would not match its horizon.
  view.CoverView(kW, kH, h);
  const float below = view.origin().y + (kHorizon + 2) * view.scale();
  // Expects `h` to be at least 1, as the clamp needs its lower bound not to exceed the upper. When
  // the horizon lies beyond the picture, `rows` equals `h` and the copy loop does nothing.
  const int rows = std::clamp(static_cast<int>(std::ceil(below)) + 1, 1, h);
  Canvas c(w, rows, ThemeFogColor(theme));
  c.CoverView(kW, kH, h);
  ThemeOf(theme).sky(c);
  engine::Image img = c.ToImage();
  const size_t row = static_cast<size_t>(img.width) * 4;
  // The buffer grows before the pointer to the fog row is taken, since a resize can move the data
  // and leave an earlier pointer dangling.
  img.rgba.resize(row * static_cast<size_t>(h));
  const std::uint8_t* fog = img.rgba.data() + row * static_cast<size_t>(rows - 1);
  for (int y = rows; y < h; ++y)
    std::copy_n(fog, row, img.rgba.data() + row * static_cast<size_t>(y));
  img.height = h;
  return img;
}

engine::Image DrawGroundTexture(int theme, int size) {
  Canvas c(size, size, Hex(0x000000));
  c.FitView(kW, kW);
  // Wraps both ways because the road texture repeats in both directions. The ground functions
  // scatter cracks, stones and patches right up to the edges and depend on this being set before
  // they run.
  c.SetWrap(true, true);
  ThemeOf(theme).ground(c);
  return c.ToImage();
}

engine::Image DrawRoadside(int theme, int w, int h) {
  Canvas c(w, h, Hex(0x000000));
  c.FitView(kW, kW * 0.5f);
  // Wraps sideways only: the wall repeats along the road, while its top and bottom differ, as with
  // the soot at the foot of the bricks or the sludge along the top of the barrier.
  c.SetWrap(true, false);
  ThemeOf(theme).roadside(c);
  return c.ToImage();
}

}  // namespace content
