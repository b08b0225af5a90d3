// Masks the opponents wear, front view on a 256 x 256 design area. They are seen small and far
// away, so shapes are bold, colours saturated and every part has a heavy outline.
#include <cmath>

#include "content/art/art.h"
#include "content/art/art_kit.h"

namespace content {

using namespace kit;

namespace {

constexpr float kInk = 6;  // outline of a mask's parts

// Dark hole with a glowing eye deep inside it.
template <class S>
void EyeHole(Canvas& c, const S& hole, Vec2 eye, float r, Color glow) {
  // Order matters here: the hole and its outline come first, then the glow, then the eye on top of
  // both.
  c.Fill(hole, Paint::Radial(eye, r * 2.2f, Hex(0x2a0f14), Ink()));
  c.Fill(Outline(hole, kInk * 0.6f), Ink());
  // The glow is clipped to the hole so that it cannot spill onto the mask, and it fades to alpha 0
  // exactly at its own edge. For r = 6 that edge lies 14.4 units from the eye.
  c.Fill(Clip(Circle{eye, r * 2.4f}, hole),
         Paint::Radial(eye, r * 2.4f, WithAlpha(glow, 0.7f), WithAlpha(glow, 0.0f)));
  // The light centre sits up and to the left of the eye's middle, which makes the eye look round.
  c.Fill(Circle{eye, r}, Paint::Radial(eye - Vec2(r * 0.3f), r, Shade(glow, 0.7f), glow));
}

void Hockey(Canvas& c) {
  // The two ellipses are joined before they are outlined, so the ink follows one contour instead
  // of crossing the face where they overlap.
  auto face = Join(Ellipse{{128, 116}, {86, 92}}, Ellipse{{128, 162}, {66, 82}});
  c.Fill(face, Paint::Radial({110, 90}, 170, Hex(0xffffff), Hex(0xd9d2c3)));
  c.Fill(Outline(face, kInk), Ink());
  // Red chevrons of the goalkeeper's paint.
  Color red = Hex(0xe02a2a);
  // Paired features are written once as offsets from the centre line x = 128 and mirrored by side;
  // an offset of 14 gives x = 114 and x = 142.
  for (float side : {-1.0f, 1.0f}) {
    Polygon mark{{{128 + side * 14, 56}, {128 + side * 58, 60}, {128 + side * 30, 86}}};
    Part(c, mark, red, kInk * 0.5f, 0.2f);
    Polygon cheek{{{128 + side * 56, 150}, {128 + side * 78, 140}, {128 + side * 68, 176}}};
    Part(c, cheek, red, kInk * 0.5f, 0.2f);
  }
  Part(c, Polygon{{{112, 36}, {144, 36}, {128, 58}}}, red, kInk * 0.5f, 0.2f);
  for (float side : {-1.0f, 1.0f}) {
    // The last value changes sign with side, so the two holes lean in mirrored directions.
    auto hole = RoundRect{{128 + side * 36, 112}, {24, 14}, 12, side * 0.22f};
    EyeHole(c, hole, {128 + side * 36, 113}, 6, Hex(0xff4a2a));
  }
  // Breathing holes.
  for (int row = 0; row < 3; ++row) {
    for (int col = -2; col <= 2; ++col) {
      // The bottom row loses its two outer holes, giving 5 + 5 + 3 = 13 in a pattern that narrows
      // towards the chin.
      if (row == 2 && std::abs(col) == 2) continue;
      Vec2 p(128 + static_cast<float>(col) * 15, 170 + static_cast<float>(row) * 16);
      c.Fill(Circle{p, 4.5f}, Ink());
    }
  }
  c.Fill(Ellipse{{128, 146}, {6, 10}}, Ink());
  c.Fill(Line{{74, 82}, {98, 66}, 6}, WithAlpha(Hex(0xffffff), 0.8f));
}

void Skull(Canvas& c) {
  auto cranium = Circle{{128, 108}, 94};
  auto jaw = RoundRect{{128, 196}, {56, 40}, 22};
  // Cranium and jaw become one shape, so shading and outline treat them as a single bone.
  auto skull = Join(cranium, jaw);
  c.Fill(skull, Paint::Radial({104, 76}, 190, Hex(0xfffaf0), Hex(0xcfc3a8)));
  c.Fill(Outline(skull, kInk), Ink());
  // Cheek shadows and sockets.
  for (float side : {-1.0f, 1.0f}) {
    c.Fill(Ellipse{{128 + side * 58, 162}, {22, 18}}, WithAlpha(Hex(0x8f7f62), 0.45f));
    auto socket = Ellipse{{128 + side * 40, 120}, {30, 32}};
    // The eye sits 2 units nearer the nose and 4 lower than the middle of its socket.
    EyeHole(c, socket, {128 + side * 38, 124}, 8, Hex(0xff3b2f));
  }
  // An outline of 0 makes Part skip the ink, which would not show against a part that is already
  // ink-coloured.
  Part(c, Polygon{{{128, 146}, {114, 172}, {142, 172}}}, Ink(), 0);  // nose
  // Teeth.
  c.Fill(RectLTRB(84, 186, 172, 222, 10), Hex(0xfffaf0));
  c.Fill(Outline(RectLTRB(84, 186, 172, 222, 10), kInk * 0.8f), Ink());
  c.Fill(Line{{86, 204}, {170, 204}, 4}, Ink());
  // Five dividers cut the 88-unit width into six teeth of about 14.7 units, the first at x = 98.7.
  // The 84 and 88 repeat the left edge and width of the rectangle above and must change with it.
  for (int i = 1; i < 6; ++i) {
    float x = 84 + static_cast<float>(i) * 88.0f / 6.0f;
    c.Fill(Line{{x, 188}, {x, 220}, 4}, Ink());
  }
  c.Fill(Path{{{150, 22}, {142, 44}, {156, 58}, {148, 76}}, 4}, Ink());  // crack
  c.Fill(Line{{70, 60}, {92, 40}, 7}, WithAlpha(Hex(0xffffff), 0.9f));
}

void Pumpkin(Canvas& c) {
  Color orange = Hex(0xf57c14);
  // Ribs from the outside in, each outlined so they read as separate lobes.
  struct Lobe {
    float x, rx, ry;
  };
  // Table order is drawing order. The middle lobe comes last and covers the inner edges of its
  // neighbours, so moving it earlier would let their outlines cut across the front.
  const Lobe lobes[] = {{54, 44, 78}, {202, 44, 78}, {84, 56, 92}, {172, 56, 92}, {128, 58, 98}};
  for (const Lobe& l : lobes) {
    auto lobe = Ellipse{{l.x, 148}, {l.rx, l.ry}};
    // The light centre is 12 units left of the lobe's middle and always at y = 110, so all the
    // lobes appear lit from the same height.
    c.Fill(lobe, Paint::Radial({l.x - 12, 110}, l.ry * 1.6f, Hex(0xffab3d), Shade(orange, -0.3f)));
    c.Fill(Outline(lobe, kInk), Ink());
  }
  // The foot of the stem reaches y = 60 while the middle lobe starts at y = 50, so the two overlap
  // and leave no gap.
  auto stem = Polygon{{{118, 58}, {122, 26}, {146, 18}, {150, 28}, {136, 36}, {138, 60}}};
  Part(c, stem, Hex(0x4f8a2b), kInk * 0.8f);
  // Carved face, lit from inside.
  Paint flame = Paint::Radial({128, 150}, 100, Hex(0xfff7a0), Hex(0xffa21a));
  // Each cut is laid down as a darker shape 4 units larger, then the flame, then ink; the dark
  // margin reads as the thickness of the rind. All cuts share one flame paint centred at (128,
  // 150), so they seem lit by a single source.
  auto carve = [&](Polygon p) {
    c.Fill(Grown(p, 4), Hex(0x7a2e05));
    c.Fill(p, flame);
    c.Fill(Outline(p, kInk * 0.5f), Ink());
  };
  carve(Polygon{{{66, 136}, {106, 136}, {92, 100}}});
  carve(Polygon{{{150, 136}, {190, 136}, {164, 100}}});
  carve(Polygon{{{118, 164}, {138, 164}, {128, 148}}});
  // The first nine points run left to right along the jagged upper lip, and the other seven return
  // along the lower one.
  carve(Polygon{{{56, 176},
                 {82, 184},
                 {92, 202},
                 {108, 188},
                 {128, 206},
                 {148, 188},
                 {164, 202},
                 {174, 184},
                 {200, 176},
                 {186, 212},
                 {164, 226},
                 {148, 214},
                 {128, 230},
                 {108, 214},
                 {92, 226},
                 {70, 212}}});
  c.Fill(Line{{100, 80}, {114, 66}, 6}, WithAlpha(Hex(0xffffff), 0.55f));
}

void GasMask(Canvas& c) {
  Color rubber = Hex(0x55633f);
  // The strap goes down before the face, which hides its middle and leaves only the ends showing.
  // The narrower line on top leaves (18 - 10) / 2 = 4 units of ink along each long side.
  c.Fill(Line{{20, 90}, {236, 90}, 18}, Ink());  // head strap
  c.Fill(Line{{24, 90}, {232, 90}, 10}, Hex(0x3a3226));
  auto face = Join(Ellipse{{128, 118}, {92, 90}}, RoundRect{{128, 168}, {62, 62}, 40});
  c.Fill(face, Paint::Radial({108, 84}, 190, Shade(rubber, 0.25f), Shade(rubber, -0.35f)));
  c.Fill(Outline(face, kInk), Ink());
  // Snout and filter canister.
  auto snout = Polygon{{{96, 150}, {160, 150}, {150, 186}, {106, 186}}};
  Part(c, Grown(snout, 6), Shade(rubber, -0.15f), kInk);
  // The canister starts at y = 166 and is drawn after the snout, so it hides the snout's lower
  // end.
  auto can = Circle{{128, 204}, 38};
  Part(c, can, SteelLight(), kInk, 0.35f);
  c.Fill(Outline(Circle{{128, 204}, 26}, 5), Steel());
  // Six spokes 60 degrees apart run from 6 to 18 units out, staying inside the ring of radius 26.
  for (int i = 0; i < 6; ++i) {
    float a = static_cast<float>(i) * engine::kPi / 3.0f;
    Vec2 d(std::cos(a), std::sin(a));
    c.Fill(Line{Vec2(128, 204) + d * 6.0f, Vec2(128, 204) + d * 18.0f, 5}, SteelDark());
  }
  // Lenses.
  for (float side : {-1.0f, 1.0f}) {
    Vec2 e(128 + side * 44, 112);
    // The housing has radius 38 and the glass 28, which leaves a metal rim 10 units wide.
    Part(c, Circle{e, 38}, SteelDark(), kInk, 0.4f);
    c.Fill(Circle{e, 28}, Paint::Radial(e, 28, Hex(0x3b6f6a), Hex(0x10211f)));
    c.Fill(Circle{e + Vec2(0, 4), 9}, Paint::Radial(e, 18, Hex(0xfff27a), Hex(0xff8a1a)));
    // The reflection does not use side, so both lenses shine at the upper left, as they would
    // under one light.
    c.Fill(Arc{e, 20, 6, engine::kPi * 1.05f, engine::kPi * 1.45f}, WithAlpha(Hex(0xffffff), 0.8f));
    c.Fill(Outline(Circle{e, 28}, kInk * 0.6f), Ink());
  }
}

void TribalWood(Canvas& c) {
  Color wood = Hex(0xa8612a);
  // Feather crest behind the mask.
  const Color feathers[] = {Hex(0xe8342a), Hex(0xffc52e), Hex(0x2fb6a6)};
  // The feathers fan out in steps of 0.32 radians around straight up. Their base at y = 74 lies
  // below the top of the face at y = 40, so the face drawn later hides the quills.
  for (int i = -2; i <= 2; ++i) {
    float a = -engine::kPi * 0.5f + static_cast<float>(i) * 0.32f;
    Vec2 base(128, 74), tip = base + Vec2(std::cos(a), std::sin(a)) * 50.0f;
    auto feather = Join(Line{base, tip, 20}, Circle{tip, 12});
    // Adding 3 keeps the index from going negative, since % keeps the sign in C++. For i from -2
    // to 2 the indices are 1, 2, 0, 1, 2.
    Part(c, feather, feathers[(i + 3) % 3], kInk * 0.8f);
  }
  auto face = Ellipse{{128, 144}, {74, 104}};
  // The shading runs across the face, from its left edge at 54 to its right edge at 202, darkening
  // both sides so the wood looks curved.
  c.Fill(face, Paint::Linear({54, 0}, {202, 0},
                             {{0.0f, Shade(wood, -0.35f)},
                              {0.4f, Shade(wood, 0.15f)},
                              {1.0f, Shade(wood, -0.4f)}}));
  for (int i = 0; i < 6; ++i) {
    float x = 78 + static_cast<float>(i) * 20;
    c.Fill(Clip(Path{{{x, 40}, {x + 6, 110}, {x - 4, 190}, {x + 2, 250}}, 3}, face),
           WithAlpha(Shade(wood, -0.5f), 0.5f));
  }
  // Painted stripes on the brow, red cheek marks.
  for (int i = 0; i < 3; ++i) {
    float y = 52 + static_cast<float>(i) * 14;
    // Clipping to the face shrunk by 10 units ends the paint short of the rim.
    c.Fill(Clip(Line{{60, y}, {196, y}, 7}, Grown(face, -10)), Hex(0xf6efe0));
  }
  for (float side : {-1.0f, 1.0f}) {
    Part(c, Polygon{{{128 + side * 30, 150}, {128 + side * 58, 142}, {128 + side * 50, 176}}},
         Hex(0xe8342a), kInk * 0.5f, 0.1f);
    auto slit = Polygon{{{128 + side * 12, 106},
                         {128 + side * 60, 98},
                         {128 + side * 54, 124},
                         {128 + side * 16, 122}}};
    EyeHole(c, slit, {128 + side * 36, 113}, 6, Hex(0xffe24a));
  }
  // Wide mouth with square teeth.
  auto mouth = RectLTRB(88, 186, 168, 222, 12);
  c.Fill(mouth, Hex(0x2a0f0a));
  // Teeth 13 units wide start every 18.5 units, from 94 to 149.5. The last ends at 162.5, inside
  // the mouth's right edge at 168.
  for (int i = 0; i < 4; ++i) {
    float x = 94 + static_cast<float>(i) * 18.5f;
    c.Fill(RectLTRB(x, 188, x + 13, 200, 2), Hex(0xf6efe0));
  }
  c.Fill(Outline(mouth, kInk * 0.8f), Ink());
  c.Fill(Line{{128, 130}, {128, 172}, 10}, Shade(wood, -0.4f));  // nose ridge
  // The rim is inked after the grain and paint so that they cannot cover it.
  c.Fill(Outline(face, kInk), Ink());
}

void Clown(Canvas& c) {
  // Hair puffs behind the face.
  Color hair = Hex(0xff6a1f);
  for (float side : {-1.0f, 1.0f}) {
    for (int i = 0; i < 3; ++i) {
      // The middle puff of each side is pushed out by 14 units, so the offsets from the centre
      // line are 84, 98 and 84. The face is drawn afterwards and covers the inner part of each
      // puff.
      Vec2 p(128 + side * (84 + static_cast<float>(i % 2) * 14), 84 + static_cast<float>(i) * 36);
      Part(c, Circle{p, 30}, hair, kInk, 0.35f);
    }
  }
  auto face = Ellipse{{128, 134}, {88, 100}};
  c.Fill(face, Paint::Radial({108, 100}, 160, Hex(0xffffff), Hex(0xe3dcd6)));
  c.Fill(Outline(face, kInk), Ink());
  for (float side : {-1.0f, 1.0f}) {
    Vec2 e(128 + side * 36, 110);
    Part(c, Polygon{{{e.x, e.y - 36}, {e.x + 20, e.y}, {e.x, e.y + 36}, {e.x - 20, e.y}}},
         Hex(0x2f7bff), kInk * 0.5f, 0.2f);
    EyeHole(c, Ellipse{e, {12, 14}}, e, 5, Hex(0xfff04a));
    c.Fill(Arc{e + Vec2(0, 8), 30, 6, engine::kPi * 1.2f, engine::kPi * 1.8f}, Ink());
  }
  // Smile: red band with a dark inner line.
  c.Fill(Arc{{128, 146}, 56, 26, engine::kPi * 0.18f, engine::kPi * 0.82f}, Hex(0xe3262e));
  // This arc repeats the values of the red band above, so the two must be changed together.
  c.Fill(Outline(Arc{{128, 146}, 56, 26, engine::kPi * 0.18f, engine::kPi * 0.82f}, kInk * 0.6f),
         Ink());
  // The inner line starts and stops 0.04 pi inside the band's ends, so it never reaches the
  // corners of the smile.
  c.Fill(Arc{{128, 146}, 56, 5, engine::kPi * 0.22f, engine::kPi * 0.78f}, Hex(0x5a0a0e));
  Part(c, Circle{{128, 152}, 22}, Hex(0xff2030), kInk, 0.2f);
  c.Fill(Circle{{120, 144}, 7}, WithAlpha(Hex(0xffffff), 0.85f));
}

void RobotVisor(Canvas& c) {
  c.Fill(Line{{128, 40}, {128, 10}, 6}, Ink());  // antenna
  Part(c, Circle{{128, 12}, 10}, Hex(0xff3a3a), kInk * 0.7f, 0.4f);
  // The centres lie at x = 34 and 222, exactly on the helmet's side edges, so the helmet drawn
  // next hides the inner half of each disc.
  for (float side : {-1.0f, 1.0f}) Part(c, Circle{{128 + side * 94, 128}, 26}, Steel(), kInk);
  auto helmet = RoundRect{{128, 136}, {94, 100}, 64};
  c.Fill(helmet,
         Paint::Linear({0, 36}, {0, 236},
                       {{0.0f, Hex(0xdfe6ee)}, {0.5f, Hex(0x99a6b6)}, {1.0f, Hex(0x5c6878)}}));
  c.Fill(Outline(helmet, kInk), Ink());
  // Visor band with a glowing scan line.
  auto visor = RoundRect{{128, 116}, {80, 30}, 26};
  c.Fill(visor, Paint::Vertical({{0, 86}, {0, 146}}, Hex(0x2a3140), Hex(0x0c0f16)));
  c.Fill(RoundRect{{128, 118}, {64, 8}, 8}, Hex(0xff2a3d));
  // The halo is the same red as the core, so painting it over the core changes nothing there and
  // only the band around it shows.
  c.Fill(RoundRect{{128, 118}, {70, 14}, 14}, WithAlpha(Hex(0xff2a3d), 0.35f));
  c.Fill(RoundRect{{128, 117}, {58, 3}, 3}, Hex(0xffc0c6));
  c.Fill(Line{{72, 96}, {112, 96}, 5}, WithAlpha(Hex(0xffffff), 0.45f));
  c.Fill(Outline(visor, kInk * 0.8f), Ink());
  // Mouth grille and bolts.
  for (int i = 0; i < 5; ++i) {
    float y = 172 + static_cast<float>(i) * 10;
    // Sizes are half-extents: the bars shrink from 34 to 22 units either side of the centre,
    // tapering towards the chin.
    c.Fill(RoundRect{{128, y}, {34 - static_cast<float>(i) * 3, 2.5f}, 2.5f}, Ink());
  }
  for (float side : {-1.0f, 1.0f})
    for (float y : {60.0f, 206.0f}) {
      Part(c, Circle{{128 + side * 62, y}, 6}, SteelLight(), kInk * 0.5f);
    }
}

void Mummy(Canvas& c) {
  Color wrap = Hex(0xe2d3ac);
  auto head = Ellipse{{128, 132}, {86, 106}};
  c.Fill(head, Hex(0x6b5a3d));
  // Eye gap first, then bandages crossing over everything else.
  EyeHole(c, Ellipse{{150, 118}, {26, 16}}, {150, 119}, 7, Hex(0x9dff3a));
  // A bandage runs from height y0 at x = 20 to height y1 at x = 236 and is w units thick.
  struct Band {
    float y0, y1, w;
  };
  // The space between the third and fourth bands is what lets the right eye show. At x = 150 it
  // runs from about y = 105 to 120, while the eye spans 112 to 126, so the fourth band covers its
  // lower part. Moving or widening either band changes how much is seen.
  const Band bands[] = {{40, 52, 30},   {66, 78, 28},   {90, 96, 22},   {140, 128, 26},
                        {160, 170, 28}, {186, 178, 26}, {208, 216, 28}, {232, 226, 24}};
  // The count is written out and must match the number of rows in the table.
  for (int i = 0; i < 8; ++i) {
    const Band& b = bands[i];
    auto band = Clip(Line{{20, b.y0}, {236, b.y1}, b.w}, head);
    Color tone = i % 2 == 0 ? wrap : Shade(wrap, -0.1f);
    Lit(c, band, tone, 0.25f);
    c.Fill(Outline(band, kInk * 0.5f), Ink());
  }
  // Left eye peeking between two wraps.
  auto gap = Clip(Line{{60, 112}, {114, 108}, 14}, head);
  // This eye is painted after the bandages, so its slit lies on top of them instead of depending
  // on a gap. An eye of radius 5 fits in a slit 14 units high.
  EyeHole(c, gap, {90, 110}, 5, Hex(0x9dff3a));
  c.Fill(Path{{{196, 196}, {214, 220}, {206, 246}}, 16}, Ink());  // loose end
  // The same path drawn narrower over the ink leaves an edge of (16 - 10) / 2 = 3 units on each
  // side. It is not clipped, so the strip may hang past the head.
  c.Fill(Path{{{196, 196}, {214, 220}, {206, 246}}, 10}, wrap);
  c.Fill(Outline(head, kInk), Ink());
}

void Oni(Canvas& c) {
  Color red = Hex(0xd8232a);
  for (float side : {-1.0f, 1.0f}) {
    // The horns are drawn before the face, whose top at y = 42 lies above their roots at 64 to 70,
    // so the roots are hidden.
    auto horn = Polygon{{{128 + side * 40, 64},
                         {128 + side * 92, 4},
                         {128 + side * 84, 42},
                         {128 + side * 74, 70}}};
    c.Fill(horn, Paint::Vertical({{0, 4}, {0, 70}}, Hex(0xfff3c4), Hex(0xe0a93a)));
    c.Fill(Outline(horn, kInk * 0.8f), Ink());
  }
  auto face = Join(Ellipse{{128, 126}, {90, 84}}, Ellipse{{128, 168}, {74, 76}});
  c.Fill(face, Paint::Radial({104, 90}, 190, Hex(0xff5a46), Shade(red, -0.35f)));
  c.Fill(Outline(face, kInk), Ink());
  for (float side : {-1.0f, 1.0f}) {
    // The inner end is lower than the outer one, 98 against 66 along the top edge, which gives the
    // scowl.
    auto brow = Polygon{{{128 + side * 10, 98},
                         {128 + side * 76, 66},
                         {128 + side * 78, 84},
                         {128 + side * 16, 110}}};
    c.Fill(brow, Ink());
    Vec2 e(128 + side * 40, 116);
    auto eye = Ellipse{e, {20, 14}};
    c.Fill(eye, Paint::Radial(e, 20, Hex(0xfff6a0), Hex(0xffb514)));
    // Negating side moves each pupil 4 units towards the nose: the eyes are centred at x = 88 and
    // 168, the pupils at 92 and 164.
    c.Fill(Circle{e + Vec2(-side * 4, 1), 6}, Ink());
    c.Fill(Outline(eye, kInk * 0.6f), Ink());
  }
  c.Fill(Polygon{{{116, 136}, {140, 136}, {148, 156}, {108, 156}}}, Shade(red, -0.3f));
  // Snarling mouth with fangs and tusks.
  auto mouth = RoundRect{{128, 190}, {52, 22}, 18};
  c.Fill(mouth, Hex(0x3a0508));
  c.Fill(Outline(mouth, kInk * 0.8f), Ink());
  for (float side : {-1.0f, 1.0f}) {
    // The tusks rise from y = 208 to 164, past the upper lip at 168, so they must be drawn after
    // the mouth's outline to overlap it.
    Part(c, Polygon{{{128 + side * 36, 208}, {128 + side * 50, 208}, {128 + side * 46, 164}}},
         Hex(0xfff8e8), kInk * 0.5f, 0.0f);
    // The fangs point the other way, down from y = 170 to 188, and stay inside the mouth.
    Part(c, Polygon{{{128 + side * 8, 170}, {128 + side * 22, 170}, {128 + side * 15, 188}}},
         Hex(0xfff8e8), kInk * 0.5f, 0.0f);
  }
  c.Fill(Ellipse{{84, 76}, {14, 8}}, WithAlpha(Hex(0xffffff), 0.4f));
}

void Bag(Canvas& c) {
  Color paper = Hex(0xc99a5b);
  std::vector<Vec2> outline = {{44, 46}};
  // The torn top edge steps 14 units at a time, with odd points at y = 30 and even ones at 46. The
  // loop stops at x = 198 because the list below supplies the corner at 212.
  for (int i = 1; i < 12; ++i) {
    float x = 44 + static_cast<float>(i) * 168.0f / 12.0f;
    outline.push_back({x, i % 2 ? 30.0f : 46.0f});
  }
  // These points continue clockwise down the right side, along the bottom and up the left, so the
  // polygon closes at the first point without crossing itself.
  for (Vec2 p : std::vector<Vec2>{{212, 46}, {222, 150}, {228, 238}, {28, 238}, {34, 150}})
    outline.push_back(p);
  auto bag = Polygon{outline};
  c.Fill(bag, Paint::Linear({28, 0}, {228, 0},
                            {{0.0f, Shade(paper, -0.25f)},
                             {0.45f, Shade(paper, 0.12f)},
                             {1.0f, Shade(paper, -0.3f)}}));
  // Creases.
  for (auto pts : std::vector<std::vector<Vec2>>{{{70, 50}, {80, 120}, {66, 200}},
                                                 {{190, 54}, {178, 130}, {194, 220}},
                                                 {{44, 60}, {212, 64}}}) {
    c.Fill(Clip(Path{pts, 3}, bag), WithAlpha(Shade(paper, -0.5f), 0.55f));
  }
  // Unlike the paired features of other masks, the two eye holes are separate shapes with
  // different eye sizes, so a change to one does not carry over to the other.
  EyeHole(c, Polygon{{{70, 104}, {108, 96}, {112, 130}, {76, 136}}}, {92, 118}, 7, Hex(0xff4a2a));
  EyeHole(c, Polygon{{{146, 100}, {186, 106}, {180, 132}, {150, 128}}}, {166, 117}, 6,
          Hex(0xff4a2a));
  // Stitched grin.
  Path grin{{{78, 178}, {104, 192}, {140, 194}, {176, 178}}, 5};
  c.Fill(grin, Ink());
  for (int i = 0; i < 5; ++i) {
    float x = 90 + static_cast<float>(i) * 19;
    // The end stitches are centred at y = 184 and the three between them at 189, following the sag
    // of the grin.
    float y = 186 + (i == 0 || i == 4 ? -2.0f : 3.0f);
    c.Fill(Line{{x, y - 12}, {x + 2, y + 12}, 4}, Ink());
  }
  // Rope round the neck.
  auto rope = Clip(Line{{20, 222}, {236, 226}, 14}, Grown(bag, 4));
  Part(c, rope, Hex(0x7b5a35), kInk * 0.6f);
  // The rope is clipped to the bag grown by 4 units, so it stands slightly proud of the sides; the
  // bag's outline is inked over it last.
  c.Fill(Outline(bag, kInk), Ink());
}

}  // namespace

engine::Image DrawMask(int index, int size) {
  // The position in this table is the mask's number, so reordering it changes which face an index
  // gives. A list shorter than kMaskCount would still compile and leave null pointers at the end.
  static void (*const masks[kMaskCount])(Canvas&) = {
      Hockey, Skull, Pumpkin, GasMask, TribalWood, Clown, RobotVisor, Mummy, Oni, Bag};
  Canvas c(size, size);
  // The masks draw in 256 x 256 design units whatever the picture's size, so this must be set
  // before one is called.
  c.FitView(256, 256);
  // The remainder is shifted and taken again so that negative indices wrap too: -1 gives 9, -10
  // gives 0 and 12 gives 2.
  masks[((index % kMaskCount) + kMaskCount) % kMaskCount](c);
  return c.ToImage();
}

}  // namespace content
