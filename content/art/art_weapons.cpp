// Side views of the guns for the shop, drawn on a 512 x 256 design area, muzzle to the right.
#include "content/art/art.h"
#include "content/art/art_kit.h"

namespace content {

using namespace kit;

namespace {

// Builds each gun from overlapping outlined parts, painted back to front so that later parts hide
// the joints of earlier ones. A table links a style name to a painter and default colours; the
// lookup feeds both the default look and the drawing call. The pen carries canvas, colours, detail
// flag and ink width through every painter, which draws in whatever view the canvas already has.
// DrawWeaponPicture sets that view, then adds a rim to small pictures or a shadow, and for the
// laser a glow, to big ones.
struct GunPen {
  // Borrowed, not owned: the canvas must outlive the pen, which DrawGun creates for a single call.
  Canvas& c;
  Color body;
  // Colours grips, stocks and trim; Laser uses it for its light instead.
  Color accent;
  bool detail;  // big picture: small parts and surface marks
  float ink;    // outline width
};

// Polygon grown by `round` all round, which rounds its corners.
Inflate<Polygon> Soft(std::vector<Vec2> points, float round) {
  // Growth goes outwards, so a part ends up larger than its points: the pistol grip's top edge,
  // given as y 128 with a round of 7, lies at 121. Allow for this when lining parts up.
  return Grown(Polygon{std::move(points)}, round);
}

// Thin light streak along the top edge of a part.
void Shine(GunPen& g, Vec2 a, Vec2 b, float width = 3) {
  g.c.Fill(Line{a, b, width}, WithAlpha(Hex(0xffffff), 0.45f));
}

// Outlines a box reaching `depth` above and below `top`, then keeps only the part below `top`.
// With 134 and 40 the box spans y 94 to 174. The clip is 12 wider so that the stroke is not shaved
// off. Callers paint the frame or receiver afterwards, which hides the loop's open upper ends.
void TriggerGuard(GunPen& g, float x0, float x1, float top, float depth) {
  // Lower half of a rounded loop hanging from the frame, with the trigger curling forward.
  auto loop = Clip(Outline(RectLTRB(x0, top - depth, x1, top + depth, depth * 0.7f), 9),
                   RectLTRB(x0 - 12, top, x1 + 12, top + depth + 12));
  g.c.Fill(Grown(loop, g.ink * 0.5f), Ink());
  // The loop was grown by half the ink before and is shrunk by half here, so the visible outline
  // is one full ink width, centred on the loop's edge.
  Lit(g.c, Grown(loop, -g.ink * 0.5f), Shade(g.body, -0.2f));
  // The trigger sits 30 percent along the guard, at 259 for 238 to 308. Its arc is the lower left
  // quarter of a circle, running from its lowest point up to `top`.
  float tx = x0 + (x1 - x0) * 0.3f;
  Arc trigger{{tx + 14, top}, 14, 6, engine::kPi * 0.5f, engine::kPi};
  g.c.Fill(Grown(trigger, g.ink * 0.4f), Ink());
  g.c.Fill(trigger, SteelDark());
}

void Pistol(GunPen& g) {
  // Grip first: the slide and frame sit over its top.
  auto grip = Soft({{158, 128}, {244, 128}, {226, 232}, {136, 232}, {128, 214}}, 7);
  Part(g.c, grip, g.accent, g.ink);
  if (g.detail) {
    for (int i = 0; i < 6; ++i) {
      float y = 150 + static_cast<float>(i) * 13;
      // Lines shift left as they go down, to follow the slanting grip. At y 150 the lean is about
      // 3.7 and at 215 about 14.8, so the last line runs from about 147 to 209.
      float lean = (y - 128) * 0.17f;
      g.c.Fill(Line{{156 - lean * 0.6f, y}, {224 - lean, y}, 3.5f},
               WithAlpha(Shade(g.accent, -0.45f), 0.8f));
    }
  }
  TriggerGuard(g, 238, 308, 134, 40);
  auto frame = RectLTRB(134, 104, 392, 140, 7);
  Part(g.c, frame, Shade(g.body, -0.2f), g.ink);
  auto hammer = RoundRect{{122, 80}, {9, 14}, 4, -0.35f};
  Part(g.c, hammer, SteelDark(), g.ink);
  // Painted before the slide, which ends at x 404 and so covers the muzzle's first 6 units. The
  // sights come after the slide and overlap its top by 2.
  Part(g.c, RectLTRB(398, 76, 414, 98, 3), SteelDark(), g.ink);  // muzzle
  auto slide = RectLTRB(118, 60, 404, 112, 9);
  Part(g.c, slide, g.body, g.ink, 0.4f);
  Part(g.c, RectLTRB(382, 48, 394, 62, 2), SteelDark(), g.ink * 0.8f);  // front sight
  Part(g.c, RectLTRB(128, 48, 150, 62, 2), SteelDark(), g.ink * 0.8f);  // rear sight
  if (g.detail) {
    for (int i = 0; i < 6; ++i) {
      float x = 140 + static_cast<float>(i) * 9;
      g.c.Fill(Line{{x, 70}, {x, 102}, 3.5f}, WithAlpha(Shade(g.body, -0.5f), 0.8f));
    }
    Part(g.c, RectLTRB(246, 70, 304, 92, 4), SteelDark(), g.ink * 0.7f);  // ejection port
    g.c.Fill(Circle{{340, 124}, 5}, Shade(g.body, -0.5f));                // slide stop pin
    g.c.Fill(Circle{{190, 124}, 5}, Shade(g.body, -0.5f));
  }
  Shine(g, {134, 67}, {392, 67});
}

void Smg(GunPen& g) {
  // Wire stock folded out behind.
  Path stock{{{130, 100}, {52, 106}, {46, 150}, {130, 136}}, 10};
  // The ink straddles the edge of the bent tube; the fill that follows covers the inner half and
  // leaves only the outer half as an outline.
  g.c.Fill(Outline(stock, g.ink + 1), Ink());
  Lit(g.c, stock, SteelDark());
  Part(g.c, RectLTRB(30, 94, 52, 162, 6), g.accent, g.ink);  // butt pad
  // Magazine, grip and trigger guard all start above y 142, the receiver's lower edge. The
  // receiver is painted later and makes them look fitted into it.
  auto mag = Soft({{246, 136}, {282, 136}, {276, 242}, {240, 242}}, 4);
  Part(g.c, mag, SteelDark(), g.ink);
  if (g.detail) {
    for (int i = 0; i < 4; ++i)
      g.c.Fill(
          Line{{250, 160 + static_cast<float>(i) * 20}, {272, 160 + static_cast<float>(i) * 20}, 3},
          WithAlpha(Hex(0x000000), 0.35f));
  }
  auto grip = Soft({{166, 134}, {206, 134}, {194, 222}, {152, 222}}, 6);
  Part(g.c, grip, g.accent, g.ink);
  TriggerGuard(g, 204, 242, 138, 30);
  Part(g.c, RectLTRB(352, 100, 452, 130, 7), Shade(g.body, -0.3f), g.ink);  // barrel shroud
  if (g.detail) {
    // Five vent holes 18 apart, from x 368 to 440, which keeps them within the shroud's 352 to
    // 452.
    for (int i = 0; i < 5; ++i)
      Part(g.c, Circle{{368 + static_cast<float>(i) * 18, 115}, 5}, Ink(), 0);
  }
  Part(g.c, RectLTRB(450, 106, 474, 124, 3), SteelDark(), g.ink);  // muzzle
  auto receiver = RectLTRB(118, 88, 362, 142, 11);
  Part(g.c, receiver, g.body, g.ink, 0.4f);
  Part(g.c, RectLTRB(156, 74, 336, 90, 3), SteelDark(), g.ink);  // top rail
  Part(g.c, RectLTRB(324, 58, 336, 76, 2), SteelDark(), g.ink * 0.8f);
  if (g.detail) {
    // Nine notches 19 apart, from x 166 to 318, inside the rail's 156 to 336. A longer or shorter
    // rail needs a new count or step.
    for (int i = 0; i < 9; ++i) {
      float x = 166 + static_cast<float>(i) * 19;
      g.c.Fill(Line{{x, 77}, {x, 87}, 4}, Ink());
    }
    Part(g.c, RectLTRB(220, 100, 300, 118, 4), SteelDark(), g.ink * 0.7f);  // ejection port
    Part(g.c, Circle{{144, 112}, 8}, SteelLight(), g.ink * 0.7f);           // cocking knob
  }
  Shine(g, {130, 95}, {350, 95});
}

void Rifle(GunPen& g) {
  auto stock = Soft({{28, 96}, {150, 104}, {150, 140}, {70, 176}, {28, 176}}, 6);
  Part(g.c, stock, g.accent, g.ink);
  Part(g.c, RectLTRB(18, 92, 36, 180, 5), Ink(), 0);  // butt pad
  // The extra points halfway down bend the magazine forward; with only its four corners it would
  // be straight.
  auto mag = Soft({{242, 136}, {280, 136}, {290, 180}, {306, 222}, {268, 234}, {252, 186}}, 4);
  Part(g.c, mag, SteelDark(), g.ink);
  auto grip = Soft({{182, 134}, {216, 134}, {204, 206}, {168, 206}}, 6);
  Part(g.c, grip, g.accent, g.ink);
  TriggerGuard(g, 214, 244, 138, 26);
  // The barrel starts at x 418, under the hand guard that ends at 424, and the muzzle brake
  // overlaps its other end by 6. The guard must therefore be painted after the barrel and the
  // sight post.
  Part(g.c, RectLTRB(418, 108, 480, 122, 3), SteelDark(), g.ink);  // barrel
  Part(g.c, RectLTRB(474, 102, 500, 128, 4), SteelDark(), g.ink);  // muzzle brake
  auto post = Polygon{{{400, 100}, {414, 70}, {424, 70}, {428, 100}}};
  Part(g.c, post, SteelDark(), g.ink);
  auto guard = RectLTRB(296, 98, 424, 136, 10);
  Part(g.c, guard, Shade(g.accent, -0.1f), g.ink);
  if (g.detail) {
    // Slots are 18 wide and repeat every 27, leaving 9 between them: 312 to 330, then 339 to 357,
    // up to 411, inside the guard's 424.
    for (int i = 0; i < 4; ++i)
      Part(
          g.c,
          RectLTRB(312 + static_cast<float>(i) * 27, 108, 330 + static_cast<float>(i) * 27, 126, 5),
          Ink(), 0);
  }
  auto receiver = RectLTRB(138, 94, 304, 142, 8);
  Part(g.c, receiver, g.body, g.ink, 0.4f);
  // Scope.
  Part(g.c, RectLTRB(196, 80, 212, 98, 2), SteelDark(), g.ink);
  Part(g.c, RectLTRB(250, 80, 266, 98, 2), SteelDark(), g.ink);
  // The tube goes over the two mounts, and the wider end pieces over the tube, so each joint is
  // hidden by the next part.
  Part(g.c, RectLTRB(164, 62, 298, 84, 11), SteelDark(), g.ink, 0.45f);
  Part(g.c, RectLTRB(152, 56, 180, 90, 7), SteelDark(), g.ink, 0.45f);
  Part(g.c, RectLTRB(282, 56, 308, 90, 7), SteelDark(), g.ink, 0.45f);
  // The lens is painted last, on the scope's muzzle end, its right edge flush with the end piece
  // at x 308.
  g.c.Fill(RectLTRB(302, 62, 308, 84, 2),
           Paint::Vertical({{0, 62}, {0, 84}}, Hex(0x9af2ff), Hex(0x2a86c8)));
  if (g.detail) {
    Part(g.c, RectLTRB(180, 106, 250, 124, 4), SteelDark(), g.ink * 0.7f);  // ejection port
    g.c.Fill(Circle{{160, 124}, 5}, Shade(g.body, -0.5f));
    Shine(g, {190, 67}, {276, 67}, 2.5f);
  }
  Shine(g, {150, 100}, {296, 100});
}

void Shotgun(GunPen& g) {
  auto stock = Soft({{22, 108}, {168, 104}, {168, 140}, {124, 142}, {64, 170}, {24, 180}}, 7);
  Part(g.c, stock, g.accent, g.ink);
  if (g.detail) {
    // Wood grain.
    for (int i = 0; i < 4; ++i) {
      float y = 116 + static_cast<float>(i) * 11;
      g.c.Fill(Path{{{34, y + 8}, {80, y + 2}, {130, y + 4}, {160, y}}, 2.5f},
               WithAlpha(Shade(g.accent, -0.45f), 0.6f));
    }
  }
  Part(g.c, RectLTRB(14, 104, 32, 184, 6), Ink(), 0);  // recoil pad
  TriggerGuard(g, 176, 214, 138, 28);
  // Tube and barrel both begin at x 256, 8 units inside the receiver that is painted over them
  // later. The pump follows them because it wraps round both.
  Part(g.c, RectLTRB(256, 122, 474, 136, 6), Shade(g.body, -0.3f), g.ink);   // tube magazine
  Part(g.c, RectLTRB(256, 100, 494, 118, 5), Shade(g.body, -0.15f), g.ink);  // barrel
  Part(g.c, Circle{{488, 96}, 4}, Bone(), g.ink * 0.6f);                     // bead sight
  auto pump = RectLTRB(296, 112, 404, 146, 10);
  Part(g.c, pump, Shade(g.accent, 0.05f), g.ink);
  if (g.detail) {
    for (int i = 0; i < 6; ++i) {
      float x = 310 + static_cast<float>(i) * 16;
      g.c.Fill(Line{{x, 120}, {x, 140}, 4}, WithAlpha(Shade(g.accent, -0.5f), 0.9f));
    }
  }
  auto receiver = RectLTRB(154, 96, 264, 142, 8);
  Part(g.c, receiver, g.body, g.ink, 0.4f);
  if (g.detail) {
    // Spare shells on the side of the receiver.
    for (int i = 0; i < 3; ++i) {
      // Shells are 16 wide at a step of 22, so they start at 178, 200 and 222. The brass begins at
      // y 124, 2 above the end of the red case, so no gap opens between them.
      float x = 178 + static_cast<float>(i) * 22;
      Part(g.c, RectLTRB(x, 104, x + 16, 126, 3), Blood(), g.ink * 0.6f);
      Part(g.c, RectLTRB(x, 124, x + 16, 134, 2), Gold(), g.ink * 0.6f);
    }
  }
  Shine(g, {166, 102}, {256, 102});
  Shine(g, {262, 105}, {486, 105}, 2.5f);
}

void Heavy(GunPen& g) {
  // Ammunition box and belt under the housing.
  auto box = RectLTRB(150, 160, 250, 228, 7);
  Part(g.c, box, g.accent, g.ink);
  if (g.detail) {
    Part(g.c, RectLTRB(170, 176, 230, 190, 3), Shade(g.accent, -0.35f), 0);
    Part(g.c, RectLTRB(190, 152, 210, 164, 3), SteelDark(), g.ink * 0.6f);  // latch
  }
  // Belt: cartridges curving up from the box into the housing.
  for (int i = 0; i < 5; ++i) {
    // `t` runs from 0 to 1 over the five cartridges. The sine term is zero at the start and almost
    // zero at the end, since 3.1 is close to pi, and pushes the middle down by 8: the points go
    // from {246, 184} through about {259, 177} to about {272, 154}. The housing, painted later,
    // partly covers the last one.
    float t = static_cast<float>(i) / 4.0f;
    Vec2 p = Vec2(246 + 26 * t, 184 - 30 * t + std::sin(t * 3.1f) * 8);
    Part(g.c, RoundRect{p, {6, 12}, 3, 0.35f}, Gold(), g.ink * 0.7f);
  }
  // Rear spade grips.
  Path handle{{{112, 96}, {70, 96}, {70, 150}, {112, 150}}, 12};
  g.c.Fill(Outline(handle, g.ink + 1), Ink());
  Lit(g.c, handle, SteelDark());
  Part(g.c, RectLTRB(58, 108, 80, 140, 6), g.accent, g.ink);
  // Barrel cluster with its clamps.
  for (int i = 0; i < 3; ++i) {
    // Barrels are 15 high at a step of 19, so 4 units separate them. The middle one is 10 longer
    // and lighter in colour, and its end at 488 shows 2 beyond the front clamp.
    float y = 94 + static_cast<float>(i) * 19;
    float end = i == 1 ? 488 : 478;
    Part(g.c, RectLTRB(262, y, end, y + 15, 6), i == 1 ? Steel() : SteelDark(), g.ink);
    Shine(g, {270, y + 4}, {end - 8, y + 4}, 2);
  }
  // The clamps come after the barrels and span all three, y 94 to 147, so that they look wrapped
  // round the bundle.
  Part(g.c, RectLTRB(470, 88, 486, 156, 5), SteelDark(), g.ink);
  Part(g.c, RectLTRB(330, 84, 352, 160, 5), Shade(g.body, -0.1f), g.ink);
  Part(g.c, RectLTRB(420, 88, 438, 156, 5), Shade(g.body, -0.1f), g.ink);
  // Motor housing, carry handle.
  Path carry{{{166, 82}, {178, 52}, {240, 52}, {252, 82}}, 12};
  g.c.Fill(Outline(carry, g.ink + 1), Ink());
  Lit(g.c, carry, SteelDark());
  // The housing covers the feet of the carry handle, the ends of the rear handle and the first 10
  // units of the barrels, so it has to come after them.
  auto housing = RectLTRB(110, 78, 272, 164, 16);
  Part(g.c, housing, g.body, g.ink, 0.4f);
  if (g.detail) {
    for (int i = 0; i < 5; ++i) {
      float y = 98 + static_cast<float>(i) * 12;
      Part(g.c, RectLTRB(134, y, 196, y + 6, 3), Shade(g.body, -0.55f), 0);
    }
    Part(g.c, Circle{{236, 121}, 17}, SteelDark(), g.ink);
    Part(g.c, Circle{{236, 121}, 7}, SteelLight(), 0);
    for (float x : {124.0f, 258.0f})
      for (float y : {92.0f, 150.0f}) g.c.Fill(Circle{{x, y}, 3.5f}, Shade(g.body, -0.5f));
  }
  Shine(g, {126, 86}, {256, 86});
}

void Laser(GunPen& g) {
  Color core = g.accent;
  Path stock{{{94, 112}, {34, 118}, {40, 168}, {112, 148}}, 12};
  g.c.Fill(Outline(stock, g.ink + 1), Ink());
  Lit(g.c, stock, Shade(g.body, -0.25f));
  auto grip = Soft({{172, 136}, {212, 136}, {198, 212}, {160, 212}}, 7);
  Part(g.c, grip, SteelDark(), g.ink);
  TriggerGuard(g, 210, 246, 140, 26);
  auto cell = RectLTRB(248, 136, 306, 184, 8);
  Part(g.c, cell, SteelDark(), g.ink);
  g.c.Fill(RectLTRB(256, 146, 298, 174, 5),
           Paint::Vertical({{0, 146}, {0, 174}}, Shade(core, 0.5f), core));
  auto fin = Soft({{250, 88}, {284, 56}, {330, 56}, {316, 88}}, 4);
  Part(g.c, fin, Shade(g.body, -0.2f), g.ink);
  // Emitter rings at the front.
  for (int i = 0; i < 3; ++i) {
    // Each ring is 2 taller at top and bottom than the one before, giving heights of 32, 36 and
    // 40, so the front flares out. The hull is painted next and overlaps the first ring.
    float x = 438 + static_cast<float>(i) * 18;
    Part(g.c,
         RectLTRB(x, 96 - static_cast<float>(i) * 2, x + 12, 128 + static_cast<float>(i) * 2, 5),
         SteelDark(), g.ink);
  }
  auto hull = Soft(
      {{70, 110}, {128, 84}, {336, 82}, {440, 98}, {448, 126}, {336, 142}, {200, 144}, {120, 140}},
      8);
  Part(g.c, hull, g.body, g.ink, 0.45f);
  // The dark channel is larger than the light strip on every side, which leaves a dark edge around
  // the light.
  Part(g.c, RectLTRB(140, 106, 430, 120, 7), Ink(), 0);
  g.c.Fill(RectLTRB(144, 109, 426, 117, 4),
           Paint::Linear({140, 0}, {430, 0}, core, Shade(core, 0.6f)));
  if (g.detail) {
    for (int i = 0; i < 4; ++i) {
      float x = 180 + static_cast<float>(i) * 56;
      g.c.Fill(Line{{x, 128}, {x + 30, 128}, 3}, WithAlpha(Shade(g.body, -0.45f), 0.8f));
    }
    g.c.Fill(Circle{{120, 112}, 8}, core);
    g.c.Fill(Outline(Circle{{120, 112}, 8}, g.ink * 0.7f), Ink());
  }
  Shine(g, {136, 90}, {420, 96});
}

// The lit core of the laser, for its glow.
void LaserCore(Canvas& c, Color core) {
  // These three shapes trace Laser's lit strip, energy cell and emitter rings, slightly enlarged.
  // The coordinates are repeated by hand, so moving one of those parts in Laser means moving its
  // shape here too.
  c.Fill(RectLTRB(140, 104, 432, 122, 8), core);
  c.Fill(RectLTRB(252, 142, 302, 178, 6), core);
  c.Fill(RectLTRB(430, 92, 500, 132, 8), core);
}

// Each build's drawing and shop colours (metal, then grips or trim).
struct GunArt {
  const char* style;
  void (*draw)(GunPen&);
  // Both colours are written as red, green and blue in hexadecimal and go through Hex before use.
  std::uint32_t body;
  std::uint32_t accent;
};
// Row order matters: GunOf falls back to index 2, so the rifle has to stay third or that index
// must change with it.
const GunArt kGuns[] = {
    {"pistol", Pistol, 0x6e7888, 0x4a3a30}, {"smg", Smg, 0x4f5866, 0x3d4a35},
    {"rifle", Rifle, 0x4b5362, 0x8c5a2e},   {"shotgun", Shotgun, 0x596170, 0x9a5f33},
    {"heavy", Heavy, 0x56616f, 0x5f6b34},   {"laser", Laser, 0xe8ecf4, 0x36e0ff}};

// The build of a style; unknown styles draw as the rifle.
const GunArt& GunOf(const std::string& style) {
  for (const GunArt& g : kGuns)
    if (style == g.style) return g;
  return kGuns[2];
}

}  // namespace

const std::vector<std::string>& WeaponPictureStyles() {
  // Filled from the table on the first call, in table order, and kept for the life of the program.
  static const std::vector<std::string> styles = NamesOf(kGuns, &GunArt::style);
  return styles;
}

WeaponLook DefaultWeaponLook(const std::string& style) {
  const GunArt& g = GunOf(style);
  // Uses the table's own name and not the argument, so an unknown style comes back as a complete
  // "rifle" look.
  return {g.style, Hex(g.body), Hex(g.accent)};
}

void kit::DrawGun(Canvas& c, const WeaponLook& look, bool detail, float ink) {
  // Only the shape comes from the table; the colours are the look's own, so any build can be
  // recoloured. The caller must have set the view, as none is set here.
  GunPen pen{c, look.body, look.accent, detail, ink};
  GunOf(look.style).draw(pen);
}

engine::Image DrawWeaponPicture(const WeaponLook& look, int w, int h, bool big) {
  Canvas art(w, h);
  art.FitView(512, 256);
  // Small pictures drop the fine parts and use thicker ink, 4.5 against 3, so the shape still
  // reads at a small size.
  DrawGun(art, look, big, big ? 3.0f : 4.5f);
  const std::string& s = look.style;
  float px = art.scale();
  // Small pictures end here with a rim of 5 design units and get neither shadow nor glow, even for
  // the laser.
  if (!big) return WithRim(art, 2.5f * px * 2, Ink()).ToImage();
  Canvas out = WithShadow(art, 9 * px, static_cast<int>(std::lround(14 * px)), 0.45f);
  if (s == "laser") {
    Canvas glow(w, h);
    glow.FitView(512, 256);
    LaserCore(glow, look.accent);
    // The glow is the core shapes blurred on a canvas with the same size and view as the gun's, so
    // the two line up when combined. The blur grows with the scale.
    glow.Blur(16 * px);
    Canvas lit(w, h);
    // The strong glow goes beneath the gun and forms a halo round it; the weak second pass on top
    // lets the light spill over the metal. Without the lower pass the halo would be faint, and
    // without the upper one the gun would look unlit.
    lit.Composite(glow, 0, 0, 0.9f);
    lit.Composite(out);
    lit.Composite(glow, 0, 0, 0.35f);
    return lit.ToImage();
  }
  return out.ToImage();
}

}  // namespace content
