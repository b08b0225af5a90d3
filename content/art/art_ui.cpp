// User-interface pictures: tutorial hand, button icons, panels, the round-complete zombie, the
// house advertisement poster and the bars.
#include <cmath>

#include "content/art/art.h"
#include "content/art/art_kit.h"

namespace content {

using namespace kit;

namespace {

// Paints pictures in code from simple shapes and gradients and returns them as images. The
// painters in the unnamed namespace expect a canvas whose view is already set; the Draw functions
// further down create that canvas, set the view, run a painter and convert the result. Icons pass
// through a name table and one shared finishing step, while panels and progress bars are laid out
// directly in pixels. Later fills cover earlier ones, so the order of statements is part of each
// drawing. y grows downwards, so increasing angles turn clockwise on screen.
constexpr float kPi = engine::kPi;

Color White() { return Hex(0xffffff); }
Color Shirt() { return Hex(0x4f78a8); }

// Icon glyphs are drawn in white on a 128 x 128 design area; this finishes them with a soft
// top-to-bottom shade, an ink rim and a small drop shadow so they read on any button colour.
engine::Image FinishIcon(Canvas& glyph, bool shadeWhite) {
  // Rim and shadow sizes are in pixels, so design lengths are multiplied by the view's scale. At a
  // scale of 2 the rim is 10 pixels.
  float px = glyph.scale();
  if (shadeWhite) {
    // The rectangle spans the whole design area, and atop blending confines it to pixels already
    // painted. With ordinary blending the shade would also fill the empty background.
    glyph.Fill(
        RectLTRB(0, 0, 128, 128),
        Paint::Vertical({{0, 16}, {0, 112}}, WithAlpha(White(), 0), WithAlpha(Hex(0xb9c2d3), 0.6f)),
        Blend::kAtop);
  }
  Canvas rimmed = WithRim(glyph, 5 * px, Ink());
  // The shadow is taken from the rimmed picture, so it follows the ink outline and not just the
  // glyph. Its offset must be a whole number of pixels: at scale 1.5, 4.5 rounds to 5.
  return WithShadow(rimmed, 2 * px, static_cast<int>(std::lround(3 * px)), 0.35f).ToImage();
}

void Speaker(Canvas& c) {
  c.Fill(Grown(Polygon{{{22, 50}, {42, 50}, {66, 28}, {66, 100}, {42, 78}, {22, 78}}}, 3), White());
}

void SoundOn(Canvas& c) {
  Speaker(c);
  // Both waves share the centre of the speaker's mouth and open to the right, around angle 0. With
  // strokes 10 wide at radii 22 and 42 they cover 17 to 27 and 37 to 47, leaving a gap of 10.
  c.Fill(Arc{{66, 64}, 22, 10, -0.8f, 0.8f}, White());
  c.Fill(Arc{{66, 64}, 42, 10, -0.85f, 0.85f}, White());
}

void SoundOff(Canvas& c) {
  Speaker(c);
  Color red = Hex(0xff5246);
  // The two strokes cross at {98, 64}, level with the middle of the speaker. This icon is listed
  // as a glyph, so FinishIcon's shade falls on the red as well.
  c.Fill(Line{{82, 46}, {114, 82}, 12}, red);
  c.Fill(Line{{114, 46}, {82, 82}, 12}, red);
}

void Cart(Canvas& c) {
  c.Fill(Path{{{6, 24}, {22, 24}, {38, 82}, {44, 92}, {106, 92}}, 10}, White());
  auto basket = Polygon{{{24, 34}, {118, 34}, {106, 78}, {36, 78}}};
  c.Fill(Grown(basket, 3), White());
  // Erasing cuts real slots through the basket, so it has to follow the basket's fill.
  // FinishIcon's shade then skips them, as it lands only on painted pixels.
  for (float x : {52.0f, 72.0f, 92.0f}) c.Fill(Line{{x, 42}, {x - 2, 70}, 5}, Ink(), Blend::kErase);
  c.Fill(Circle{{52, 108}, 11}, White());
  c.Fill(Circle{{96, 108}, 11}, White());
}

void Grenade(Canvas& c) {
  Color olive = Hex(0x5e8a2e);
  // Pin ring and lever behind the body.
  c.Fill(Outline(Circle{{90, 28}, 12}, 6), Hex(0xd6dbe4));
  c.Fill(Path{{{70, 24}, {92, 30}, {96, 56}}, 9}, Hex(0xb8c0cc));
  // The cap ends at y 40, exactly where the body ellipse begins (80 - 40), so moving one means
  // moving the other.
  auto cap = RectLTRB(48, 20, 80, 40, 5);
  Lit(c, cap, Hex(0x9aa3b0));
  auto body = Ellipse{{64, 80}, {38, 40}};
  c.Fill(body, Paint::Radial({52, 66}, 56, Shade(olive, 0.35f), Shade(olive, -0.35f)));
  // The grooves run past the body, from 36 to 124 against its 40 to 120, and are clipped to it so
  // that their ends follow the curved edge.
  for (float x : {46.0f, 64.0f, 82.0f})
    c.Fill(Clip(Line{{x, 36}, {x, 124}, 4}, body), WithAlpha(Shade(olive, -0.6f), 0.8f));
  for (float y : {66.0f, 84.0f, 102.0f})
    c.Fill(Clip(Line{{20, y}, {108, y}, 4}, body), WithAlpha(Shade(olive, -0.6f), 0.8f));
  c.Fill(Ellipse{{50, 62}, {9, 6}}, WithAlpha(White(), 0.6f));
}

void Restart(Canvas& c) {
  // Clockwise ring with the arrow head at its open end.
  Vec2 o(64, 66);
  // The ring sweeps from -0.18 pi to 1.33 pi, about 272 degrees, which leaves a gap of roughly 88
  // degrees at the upper right and top.
  float r = 34, end = kPi * 1.33f;
  c.Fill(Arc{o, r, 17, -kPi * 0.18f, end}, White());
  // `along` is `radial` turned by a quarter, which gives the direction of travel at the ring's
  // end. Both derive from `end`, so the arrow head follows when the sweep changes.
  Vec2 radial(std::cos(end), std::sin(end)), along(-radial.y, radial.x);
  Vec2 at = o + radial * r;
  // The tip lies 24 ahead of the ring's end. The two back corners lie 20 to either side and 4
  // behind it, so the head overlaps the ring and no seam shows.
  c.Fill(Grown(Polygon{{at + along * 24.0f, at + radial * 20.0f - along * 4.0f,
                        at - radial * 20.0f - along * 4.0f}},
               2),
         White());
}

void Home(Canvas& c) {
  c.Fill(Grown(Polygon{{{64, 14}, {118, 62}, {10, 62}}}, 4), White());
  // The chimney reaches down to y 50, below the roof line at both its sides (about 32 and 46), so
  // it joins the roof without a gap.
  c.Fill(RectLTRB(84, 20, 100, 50, 2), White());
  // The door is cut to y 114, past the wall's bottom at 112, so that the opening reaches the
  // ground without a sliver of white beneath it.
  c.Fill(Cut(RectLTRB(26, 56, 102, 112, 6), RectLTRB(54, 78, 74, 114, 4)), White());
}

void Close(Canvas& c) {
  c.Fill(Line{{32, 32}, {96, 96}, 24}, White());
  c.Fill(Line{{96, 32}, {32, 96}, 24}, White());
}

// A quick flick either way: a double-headed arrow between speed streaks.
void Swipe(Canvas& c) {
  c.Fill(Line{{30, 64}, {98, 64}, 14}, White());
  for (float side : {-1.0f, 1.0f}) {
    // For side 1 the tip is at 124 and the base at 96; for side -1 they are at 4 and 32. The shaft
    // runs from 30 to 98, so it overlaps each head by 2.
    const float tip = 64 + side * 60, base = 64 + side * 32;
    c.Fill(Grown(Polygon{{{tip, 64}, {base, 42}, {base, 86}}}, 2), White());
  }
  c.Fill(Line{{42, 22}, {86, 22}, 7}, White());
  c.Fill(Line{{52, 106}, {76, 106}, 7}, White());
}

// Chevrons that turn the shop's pages.
void Next(Canvas& c) {
  c.Fill(Line{{46, 28}, {86, 64}, 22}, White());
  c.Fill(Line{{86, 64}, {46, 100}, 22}, White());
}

void Previous(Canvas& c) {
  // Mirror image of Next about x 64: each x is 128 minus its counterpart, as in 128 - 46 = 82.
  // Change both together to keep the pair matched.
  c.Fill(Line{{82, 28}, {42, 64}, 22}, White());
  c.Fill(Line{{42, 64}, {82, 100}, 22}, White());
}

void Coin(Canvas& c) {
  Vec2 o(64, 64);
  c.Fill(Circle{o, 54}, Paint::Linear({0, 10}, {0, 118}, Hex(0xffe27a), Hex(0xd98a14)));
  // The inner disc's gradient runs dark to light, opposite to the outer one, which makes the face
  // look sunken inside a raised rim.
  c.Fill(Circle{o, 42}, Paint::Linear({0, 22}, {0, 106}, Hex(0xe89c1c), Hex(0xffd54a)));
  c.Fill(Outline(Circle{o, 42}, 3), WithAlpha(Hex(0x9a5a08), 0.7f));
  auto star = Grown(Polygon{StarPoints(o + Vec2(0, 2), 30, 13, 5, -kPi * 0.5f)}, 2);
  // The dark star sits 3 lower than the bright one and is painted first, so only its lower edges
  // show, as a shadow. The start angle of minus a quarter turn points up.
  c.Fill(Polygon{StarPoints(o + Vec2(0, 5), 30, 13, 5, -kPi * 0.5f)}, Hex(0xa8620a));
  c.Fill(star, Paint::Vertical({{0, 30}, {0, 96}}, Hex(0xfff3b0), Hex(0xffc93a)));
  // Highlight on the upper left of the rim: radius 48 is midway between the face at 42 and the
  // coin's edge at 54.
  c.Fill(Arc{o, 48, 5, kPi * 1.1f, kPi * 1.45f}, WithAlpha(White(), 0.8f));
}

void Lock(Canvas& c) {
  // From pi to 2 pi is the upper half circle. Its ends are at 64 - 26 = 38 and 64 + 26 = 90, where
  // the two straight legs begin; the legs run on to y 70 so the body, painted later, hides their
  // ends.
  c.Fill(Arc{{64, 54}, 26, 14, kPi, 2 * kPi}, Hex(0xc9d0db));
  c.Fill(Line{{38, 54}, {38, 70}, 14}, Hex(0xc9d0db));
  c.Fill(Line{{90, 54}, {90, 70}, 14}, Hex(0xc9d0db));
  auto body = RectLTRB(22, 60, 106, 118, 12);
  c.Fill(body, Paint::Vertical({{0, 60}, {0, 118}}, Hex(0xffd75a), Hex(0xdb8d17)));
  c.Fill(Circle{{64, 82}, 10}, Ink());
  c.Fill(Polygon{{{58, 84}, {70, 84}, {74, 104}, {54, 104}}}, Ink());
  c.Fill(Line{{32, 68}, {96, 68}, 4}, WithAlpha(White(), 0.5f));
}

// Pointing hand, back of the hand towards the player, index finger up.
void Hand(Canvas& c) {
  auto index = RoundRect{{100, 80}, {22, 66}, 22};
  auto fist = RoundRect{{142, 178}, {62, 50}, 36};
  auto middle = RoundRect{{144, 142}, {20, 30}, 20};
  auto ring = RoundRect{{181, 150}, {17, 26}, 17};
  auto pinky = RoundRect{{210, 164}, {13, 20}, 13};
  auto thumb = RoundRect{{82, 180}, {17, 36}, 17, 0.5f};
  // The fingers, fist and thumb are joined into one shape so that the ink and the gradient treat
  // them as a single silhouette. Outlined one by one, they would show ink borders inside the fist.
  auto hand = Join(Join(Join(index, fist), Join(middle, ring)), Join(pinky, thumb));
  auto cuff = RectLTRB(88, 216, 196, 250, 8);
  // The cuff is painted before the hand, which overlaps it: the fist reaches y 228 and the cuff
  // starts at 216.
  c.Fill(Grown(cuff, 5), Ink());
  Part(c, cuff, Hex(0x3f8cff), 0, 0.3f);
  c.Fill(Grown(hand, 6), Ink());
  // The gradient spans the hand's full height, from the index finger's top at 80 - 66 = 14 to the
  // fist's bottom at 178 + 50 = 228.
  c.Fill(hand, Paint::Linear({0, 14}, {0, 228}, White(), Hex(0xcdd3df)));
  // Gaps between the folded fingers, the knuckle line and the thumb's edge.
  Color crease = WithAlpha(Ink(), 0.85f);
  // The creases put back the finger borders lost in the join. This one lies by the seam between
  // middle and ring finger, where 144 + 20 and 181 - 17 both give 164.
  c.Fill(Line{{163, 128}, {163, 160}, 5}, crease);
  c.Fill(Line{{197, 140}, {197, 168}, 5}, crease);
  c.Fill(Line{{123, 120}, {123, 156}, 5}, crease);
  c.Fill(Path{{{132, 194}, {160, 200}, {196, 192}}, 4}, WithAlpha(Ink(), 0.35f));
  c.Fill(Path{{{66, 150}, {94, 176}, {110, 210}}, 5}, crease);
  auto nail = RoundRect{{100, 36}, {11, 13}, 9};
  c.Fill(nail, Hex(0xf3e6e8));
  c.Fill(Outline(nail, 3), WithAlpha(Ink(), 0.5f));
  c.Fill(Line{{88, 54}, {88, 112}, 6}, WithAlpha(White(), 0.9f));
}

// Shirt cloth: its upper outline, then a ragged hem zigzagging from `right` back to `left`.
void TornShirt(Canvas& c, std::vector<Vec2> outline, float right, float left, float hemHigh,
               float hemLow, int teeth, float ink) {
  // `outline` must run from the left side over the top to the right side, since the hem continues
  // from there. `teeth` must be at least 1 because it is a divisor; an even count ends both sides
  // on `hemLow`. With 230, 26 and 8 teeth the step is 25.5, giving {230, 318}, {204.5, 300} and so
  // on to {26, 318}.
  for (int i = 0; i <= teeth; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(teeth);
    outline.push_back({right + (left - right) * t, i % 2 ? hemHigh : hemLow});
  }
  auto cloth = Polygon{std::move(outline)};
  // Growing by half the ink width and painting the cloth on top leaves a border of that half width
  // outside the cloth.
  c.Fill(Grown(cloth, ink * 0.5f), Ink());
  c.Fill(cloth, Paint::Vertical(cloth.Bounds(), Shade(Shirt(), 0.15f), Shade(Shirt(), -0.3f)));
}

// Cartoon zombie's torso and head on a 256 x 320 design area.
void ZombieBody(Canvas& c) {
  Color skin = ZombieSkin();
  constexpr float ink = 6;
  // The shirt goes first, because the rip, neck, collar and head all lie over it.
  TornShirt(c, {{40, 206}, {82, 176}, {174, 176}, {216, 206}, {230, 320}}, 230, 26, 300, 318, 8,
            ink);
  auto rip = Polygon{{{150, 236}, {176, 228}, {186, 258}, {170, 282}, {156, 266}}};
  Part(c, rip, skin, ink * 0.6f, 0.1f);
  c.Fill(Ellipse{{86, 262}, {20, 14}}, WithAlpha(Hex(0x7a1418), 0.75f));
  c.Fill(Ellipse{{94, 272}, {8, 6}}, WithAlpha(Hex(0x7a1418), 0.75f));
  // Collar and neck.
  Part(c, RectLTRB(104, 150, 152, 190, 10), Shade(skin, -0.2f), ink);
  c.Fill(Polygon{{{96, 178}, {128, 214}, {160, 178}}}, Shade(Shirt(), -0.45f));
  c.Fill(Outline(Polygon{{{96, 178}, {128, 214}, {160, 178}}}, ink * 0.6f), Ink());
  // Head: ears, skull, jaw.
  for (float side : {-1.0f, 1.0f}) Part(c, Ellipse{{128 + side * 80, 112}, {16, 22}}, skin, ink);
  // Skull and jaw are merged so that the gradient and outline run round the head as one shape.
  auto head = Join(Ellipse{{128, 98}, {80, 72}}, RoundRect{{128, 138}, {60, 30}, 26});
  c.Fill(head, Paint::Radial({104, 70}, 150, Shade(skin, 0.25f), Shade(skin, -0.3f)));
  c.Fill(Outline(head, ink), Ink());
  // Messy hair.
  std::vector<Vec2> hair = {{56, 70}};
  // Each pass adds a tip and the valley after it, with tips alternating between y 22 and 12. For i
  // = 1, x is 84, so the tip is {92, 12} and the valley {102, 46}.
  for (int i = 0; i < 7; ++i) {
    float x = 62 + static_cast<float>(i) * 22;
    hair.push_back({x + 8, i % 2 ? 12.0f : 22.0f});
    hair.push_back({x + 18, 46});
  }
  hair.push_back({204, 70});
  hair.push_back({190, 40});
  hair.push_back({128, 24});
  hair.push_back({66, 40});
  // Clipping to the skull grown by 10 keeps the hair close to the head. That shape starts at y 98
  // - 72 - 10 = 16, so the tips at y 12 are trimmed.
  Part(c, Clip(Polygon{hair}, Grown(Ellipse{{128, 98}, {80, 72}}, 10)), Hex(0x2f2a24), ink * 0.6f);
  // Mismatched eyes.
  auto bigEye = Circle{{96, 98}, 24};
  // Drawn before the eye and 6 lower, so it shows mostly beneath it as a bag: it reaches y 132
  // where the eye ends at 122.
  c.Fill(Circle{{96, 104}, 28}, WithAlpha(Hex(0x40582a), 0.7f));
  Part(c, bigEye, Hex(0xfff8d8), ink * 0.8f, 0.1f);
  c.Fill(Circle{{102, 102}, 8}, Ink());
  c.Fill(Circle{{99, 99}, 2.5f}, White());
  auto smallEye = Ellipse{{160, 102}, {16, 12}};
  Part(c, smallEye, Hex(0xfff8d8), ink * 0.8f, 0.1f);
  c.Fill(Circle{{156, 104}, 5}, Ink());
  c.Fill(Line{{142, 86}, {178, 92}, 7}, Ink());  // drooping lid
  // Open mouth with crooked teeth.
  auto mouth = Polygon{{{92, 136}, {166, 132}, {158, 160}, {102, 162}}};
  c.Fill(Grown(mouth, 3), Hex(0x3a0a10));
  for (auto tooth : {std::vector<Vec2>{{100, 134}, {114, 134}, {108, 148}},
                     std::vector<Vec2>{{128, 133}, {142, 133}, {136, 146}},
                     std::vector<Vec2>{{146, 132}, {158, 132}, {154, 144}},
                     std::vector<Vec2>{{116, 162}, {128, 162}, {122, 150}}})
    c.Fill(Polygon{tooth}, Hex(0xf4ecd0));
  // The mouth is outlined after the teeth so that ink covers their roots at the lips.
  c.Fill(Outline(Grown(mouth, 3), ink * 0.7f), Ink());
  // Stitches across the cheek and a bruise.
  c.Fill(Line{{172, 124}, {196, 142}, 4}, Ink());
  // The step {8, 6} follows the slope of the scar line (24 across, 18 down), so each stitch is
  // centred on it; the strokes cross it almost at right angles.
  for (int i = 0; i < 3; ++i) {
    Vec2 p = Vec2(176, 127) + static_cast<float>(i) * Vec2(8, 6);
    c.Fill(Line{p + Vec2(4, -6), p + Vec2(-4, 6), 3.5f}, Ink());
  }
  c.Fill(Ellipse{{70, 134}, {12, 9}}, WithAlpha(Hex(0x5a3a6a), 0.5f));
}

// Arm hanging from the shoulder at the top centre of a 96 x 256 design area.
void ZombieArm(Canvas& c) {
  Color skin = ZombieSkin();
  constexpr float ink = 6;
  auto forearm = Line{{48, 60}, {52, 196}, 32};
  c.Fill(Grown(forearm, ink * 0.5f), Ink());
  c.Fill(forearm, Paint::Linear({30, 0}, {70, 0}, Shade(skin, 0.2f), Shade(skin, -0.3f)));
  // Hand with clawed fingers.
  for (float dx : {-16.0f, -4.0f, 8.0f, 20.0f}) {
    // Fingers fan out because the root moves by only 0.6 of `dx`: for 20 the root is at x 64 and
    // the tip at 72. The palm is painted afterwards and hides the roots.
    Line finger{{52 + dx * 0.6f, 210}, {52 + dx, 244}, 11};
    c.Fill(Grown(finger, ink * 0.5f), Ink());
    c.Fill(finger, Shade(skin, -0.05f));
  }
  auto palm = Ellipse{{52, 210}, {24, 20}};
  c.Fill(Grown(palm, ink * 0.5f), Ink());
  c.Fill(palm, Paint::Radial({44, 202}, 30, Shade(skin, 0.2f), Shade(skin, -0.25f)));
  c.Fill(Ellipse{{46, 150}, {8, 12}}, WithAlpha(Hex(0x7a1418), 0.6f));
  // Torn sleeve round the shoulder.
  TornShirt(c, {{14, 24}, {26, 8}, {70, 8}, {82, 24}, {84, 86}}, 84, 12, 76, 92, 6, ink);
}

// Poster: sun-burst behind a horde on the horizon and a big gun up front; calm top third.
void HouseAd(Canvas& c) {
  constexpr float w = 512, h = 768;
  Vec2 burst(256, 430);
  // The rectangle overruns the design area on every side, so a view that shows more than 512 x 768
  // still gets a painted background.
  c.Fill(RectLTRB(-w, -h, 2 * w, 2 * h), Paint::Radial(burst, 560,
                                                       {{0.0f, Hex(0xffb23a)},
                                                        {0.35f, Hex(0xe5452e)},
                                                        {0.75f, Hex(0x6a1838)},
                                                        {1.0f, Hex(0x2a0c22)}}));
  for (int i = 0; i < 18; ++i) {
    // Rays start every 20 degrees and are 0.17 radians wide, just under 10 degrees, so light and
    // gap are about equal. Their length of 900 carries them past the corners, the farthest of
    // which is about 500 from the burst.
    float a0 = static_cast<float>(i) * 2 * kPi / 18;
    Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a0 + 0.17f), std::sin(a0 + 0.17f));
    c.Fill(Polygon{{burst, burst + d0 * 900.0f, burst + d1 * 900.0f}},
           WithAlpha(Hex(0xffd27a), 0.12f));
  }
  c.Fill(Circle{burst, 120},
         Paint::Radial(burst, 120, WithAlpha(Hex(0xfff2b0), 0.9f), WithAlpha(Hex(0xffb23a), 0)));
  // Darken the top so the title reads.
  c.Fill(RectLTRB(-w, -h, 2 * w, 300),
         Paint::Linear({0, 0}, {0, 300}, WithAlpha(Hex(0x1a0616), 0.85f),
                       WithAlpha(Hex(0x1a0616), 0)));
  // The horde: rows of silhouettes with reaching arms.
  Rng rng(71);
  // Rows go from back to front, so nearer figures cover farther ones: the base moves from 520 to
  // 660 and the size from 0.8 to 1.5 while the colour darkens. One random stream with a fixed seed
  // feeds all rows, so adding or removing a draw changes the figures after it.
  for (int row = 0; row < 3; ++row) {
    Color shade = Mix(Hex(0x5a1a2e), Hex(0x12060e), static_cast<float>(row) / 2);
    float base = 520 + static_cast<float>(row) * 70;
    float size = 0.8f + static_cast<float>(row) * 0.35f;
    // Spacing grows with the figures, and the row runs past both edges so that it is not seen to
    // end. The front row steps by 105 from x 40 and holds five figures.
    for (float x = -20 + static_cast<float>(row) * 30; x < w + 40; x += 70 * size) {
      float x0 = x + rng.Range(-12, 12);
      float tilt = rng.Range(-0.2f, 0.2f);
      Vec2 head(x0, base - 110 * size);
      c.Fill(RoundRect{{x0, base - 40 * size}, {30 * size, 60 * size}, 22 * size, tilt}, shade);
      c.Fill(Circle{head, 24 * size}, shade);
      if (row == 2) {
        for (float side : {-1.0f, 1.0f})
          c.Fill(Circle{head + Vec2(side * 8, 2) * size, 3.5f * size}, Hex(0xffd23a));
      }
      for (float side : {-1.0f, 1.0f}) {
        Vec2 shoulder(x0 + side * 24 * size, base - 80 * size);
        // Hands go outwards by 10 to 30 and upwards by 40 to 70, times the size. In the front row,
        // at 1.5, that is 15 to 45 and 60 to 105.
        Vec2 hand = shoulder + Vec2(side * rng.Range(10, 30), -rng.Range(40, 70)) * size;
        c.Fill(Line{shoulder, hand, 14 * size}, shade);
        c.Fill(Circle{hand, 10 * size}, shade);
      }
    }
  }
  // The ground has the front row's colour, so the lower bodies melt into it.
  c.Fill(RectLTRB(-w, 640, 2 * w, 2 * h), Hex(0x12060e));
  // The gun across the front, over its own shadow.
  Canvas gun(c.width(), c.height());
  float s = c.scale();
  Vec2 at = Vec2(-10, 520);
  // The gun has a canvas of its own so that rim and shadow are formed from the gun alone. The
  // view's offset is in pixels, hence `at` times `s`, and the gun is drawn 1.05 times as large as
  // the poster's scale.
  gun.SetView(Vec2(at.x * s, at.y * s), s * 1.05f);
  DrawGun(gun, DefaultWeaponLook("shotgun"), true, 4);
  Canvas lit = WithRim(gun, 4 * s, Hex(0xfff2c0));
  c.Composite(WithShadow(lit, 10 * s, static_cast<int>(std::lround(12 * s)), 0.6f));
}

}  // namespace

namespace {

// White glyphs get the shading and rim that let a button tint show; coloured ones keep theirs.
struct IconArt {
  const char* name;
  void (*draw)(Canvas&);
  // Handed to FinishIcon as `shadeWhite`; the rim and shadow are added whichever way it is set.
  bool glyph;
};
// IconNames and DrawIcon both read this table, so a new row both lists an icon and makes it
// drawable. The names are lookup keys and may differ from the painter, as with "shop" and Cart.
const IconArt kIcons[] = {
    {"sound_on", SoundOn, true}, {"sound_off", SoundOff, true}, {"shop", Cart, true},
    {"grenade", Grenade, false}, {"restart", Restart, true},    {"home", Home, true},
    {"close", Close, true},      {"gold", Coin, false},         {"lock", Lock, false},
    {"swipe", Swipe, true},      {"next", Next, true},          {"previous", Previous, true}};

}  // namespace

const std::vector<std::string>& IconNames() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = NamesOf(kIcons, &IconArt::name);
  return names;
}

// Looks the name up row by row and finishes the first match. An unknown name raises no error: it
// gives an image of the requested size with no icon, rim or shadow.
engine::Image DrawIcon(const std::string& name, int size) {
  Canvas c(size, size);
  c.FitView(128, 128);
  for (const IconArt& icon : kIcons) {
    if (name != icon.name) continue;
    icon.draw(c);
    return FinishIcon(c, icon.glyph);
  }
  return c.ToImage();
}

engine::Image DrawHand(int size) {
  Canvas c(size, size);
  c.FitView(256, 256);
  Hand(c);
  return WithShadow(c, 6 * c.scale(), static_cast<int>(std::lround(6 * c.scale())), 0.35f)
      .ToImage();
}

// No design view is set here, so the radius and all insets are plain pixels.
engine::Image DrawPanel(int w, int h, float radius, engine::Color color, engine::Color border) {
  Canvas c(w, h);
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  auto face = RectLTRB(0, 0, fw, fh, radius);
  c.Fill(face, Paint::Vertical({{0, 0}, {0, fh}}, Shade(color, 0.12f), Shade(color, -0.12f)));
  // Soft gloss on the upper half.
  float inset = std::max(2.0f, std::min(fw, fh) * 0.06f);
  // The gloss corners shrink by the same inset to run parallel to the panel's; the lower limit of
  // 0 keeps a small radius from going negative.
  c.Fill(RectLTRB(inset, inset, fw - inset, fh * 0.5f, std::max(radius - inset, 0.0f)),
         Paint::Vertical({{0, 0}, {0, fh * 0.5f}}, WithAlpha(White(), 0.22f),
                         WithAlpha(White(), 0.04f)));
  // A border colour with zero alpha means no border. Otherwise the stroke's centre line is moved
  // in by half its width, so a width of 5 covers pixels 0 to 5 and is not cut off at the edge.
  if (border.a > 0) {
    float bw = std::max(2.0f, std::min(fw, fh) * 0.05f);
    c.Fill(Outline(RectLTRB(bw * 0.5f, bw * 0.5f, fw - bw * 0.5f, fh - bw * 0.5f,
                            std::max(radius - bw * 0.5f, 0.0f)),
                   bw),
           border);
  }
  return c.ToImage();
}

engine::Image DrawZombieBody(int w, int h) {
  Canvas c(w, h);
  c.FitView(256, 320);
  ZombieBody(c);
  return c.ToImage();
}

engine::Image DrawZombieArm(int w, int h) {
  Canvas c(w, h);
  c.FitView(96, 256);
  ZombieArm(c);
  return c.ToImage();
}

engine::Image DrawHouseAd(int w, int h) {
  // The canvas starts in the same colour as the outer end of the sun-burst gradient, so any spot
  // left unpainted blends in.
  Canvas c(w, h, Hex(0x2a0c22));
  c.CoverView(512, 768);
  HouseAd(c);
  return c.ToImage();
}

engine::Image DrawProgressBack(int w, int h) {
  Canvas c(w, h);
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // A radius of half the height makes the ends full half circles.
  auto bar = RectLTRB(0, 0, fw, fh, fh * 0.5f);
  c.Fill(bar, Hex(0x15121c));
  // Inner shadow along the top, a light edge all round.
  c.Fill(Clip(Outline(Grown(bar, -fh * 0.1f), fh * 0.2f), RectLTRB(0, 0, fw, fh * 0.5f)),
         WithAlpha(Hex(0x000000), 0.35f));
  // Moved in by 1 with a width of 2, the light line covers the outermost 2 pixels and stays inside
  // the picture.
  c.Fill(Outline(Grown(bar, -1), 2), WithAlpha(White(), 0.35f));
  return c.ToImage();
}

engine::Image DrawProgressFill(int w, int h) {
  Canvas c(w, h);
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // The margin leaves the backing bar visible around the fill. A height of 40 gives 6 and an end
  // radius of (40 - 12) / 2 = 14; a height of 10 gives the minimum of 2.
  float pad = std::max(2.0f, fh * 0.15f);
  auto fill = RectLTRB(pad, pad, fw - pad, fh - pad, (fh - 2 * pad) * 0.5f);
  // White so the display can tint it.
  c.Fill(fill, Paint::Vertical({{0, pad}, {0, fh - pad}}, White(), Hex(0xc9ccd6)));
  c.Fill(RectLTRB(pad * 2, pad * 1.4f, fw - pad * 2, fh * 0.45f, fh * 0.2f),
         WithAlpha(White(), 0.4f));
  return c.ToImage();
}

engine::Image DrawRadialFill(int size) {
  Canvas c(size, size);
  c.FitView(128, 128);
  // The radius of 63.5 keeps the disc half a unit inside the 128 design area. The gradient is
  // greyish in the middle and reaches full white at 0.8 of its radius, about 51.
  c.Fill(Circle{{64, 64}, 63.5f},
         Paint::Radial({64, 64}, 64, {{0.0f, Hex(0xe4e7ee)}, {0.8f, White()}, {1.0f, White()}}));
  c.Fill(Outline(Circle{{64, 64}, 57}, 3), Hex(0xd2d6df));
  return c.ToImage();
}

}  // namespace content
