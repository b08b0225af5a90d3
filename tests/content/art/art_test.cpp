// The game's drawn pictures: the sprite table, the rasteriser underneath, and the properties the
// game relies on (clear or opaque backgrounds, fog-coloured horizons, tiling, distinct masks).
// Set HORDE_ART_DUMP=<dir> to also write every sprite as a PNG for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/art/raster.h"
#include "tests/content/art/art_dump.h"

namespace {

using engine::Color;
using engine::Image;
namespace r = content::raster;

// Reads one pixel with row 0 at the top. In a picture 256 wide, pixel (3, 2) starts at byte (2 *
// 256 + 3) * 4 = 2060. Nothing checks the range, so callers keep x and y inside the picture. Bytes
// 0 and 255 become exactly 0 and 1, which lets the tests compare alpha with ==.
Color At(const Image& img, int x, int y) {
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
  return {img.rgba[i] / 255.0f, img.rgba[i + 1] / 255.0f, img.rgba[i + 2] / 255.0f,
          img.rgba[i + 3] / 255.0f};
}

// Pixels sorted by alpha: 0, 255 and anything between. The three counts add up to the number of
// pixels.
struct AlphaCount {
  size_t clear = 0;
  size_t solid = 0;
  size_t partial = 0;
};

AlphaCount CountAlpha(const Image& img) {
  AlphaCount c;
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
  for (size_t i = 3; i < img.rgba.size(); i += 4) {
    if (img.rgba[i] == 0) {
      ++c.clear;
    } else if (img.rgba[i] == 255) {
      ++c.solid;
    } else {
      ++c.partial;
    }
  }
  return c;
}

// Mean absolute difference of two same-sized pictures over all channels, 0..1.
double Difference(const Image& a, const Image& b) {
  // Different sizes count as wholly different, which also keeps the loop below from reading past
  // the shorter picture.
  if (a.width != b.width || a.height != b.height) return 1.0;
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
  // If every byte differs by 51, the result is 51 / 255 = 0.2. Alpha counts too, so two opaque
  // pictures cannot differ by more than 0.75.
  return sum / 255.0 / static_cast<double>(a.rgba.size());
}

// The largest gap in a single colour channel, 0 to 1; alpha is ignored.
double ColorDistance(Color a, Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Mean colour change across one column or row boundary: `step` picks the pairs.
double SeamCost(const Image& img, bool columns, int from, int to) {
  // Adds up three channels per pixel pair and averages over the line, so the result runs from 0 to
  // 3, unlike the 0 to 1 of ColorDistance.
  double sum = 0;
  int n = columns ? img.height : img.width;
  for (int k = 0; k < n; ++k) {
    Color a = columns ? At(img, from, k) : At(img, k, from);
    Color b = columns ? At(img, to, k) : At(img, k, to);
    sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }
  return sum / n;
}

// ---- the sprite table ----

enum class Look { kCutout, kOpaque };

// What one sprite name must yield: its exact pixel size, and whether its background is clear or
// fully opaque.
struct Expected {
  std::string name;
  int w, h;
  Look look;
};

// Written out by hand, apart from the drawing code, so that a renamed or resized sprite shows up
// as a failure. It holds 52 entries: 12 weapon pictures, 10 masks, 9 theme pictures, 11 icons and
// 10 single ones.
std::vector<Expected> EveryGameSprite() {
  std::vector<Expected> list;
  for (std::string s : {"pistol", "smg", "rifle", "shotgun", "heavy", "laser"}) {
    list.push_back({"weapon_" + s + "_big", 512, 256, Look::kCutout});
    list.push_back({"weapon_" + s + "_small", 256, 128, Look::kCutout});
  }
  for (int i = 0; i < 10; ++i)
    list.push_back({"mask_" + std::to_string(i), 256, 256, Look::kCutout});
  for (int i = 0; i < 3; ++i) {
    list.push_back({"theme_bg_" + std::to_string(i), 512, 1024, Look::kOpaque});
    list.push_back({"ground_" + std::to_string(i), 512, 512, Look::kOpaque});
    list.push_back({"roadside_" + std::to_string(i), 512, 256, Look::kOpaque});
  }
  for (std::string icon : {"sound_on", "sound_off", "shop", "grenade", "restart", "home", "close",
                           "gold", "lock", "next", "previous"})
    list.push_back({"icon_" + icon, 128, 128, Look::kCutout});
  list.push_back({"hand", 256, 256, Look::kCutout});
  list.push_back({"zombie_body", 256, 320, Look::kCutout});
  list.push_back({"zombie_arm", 96, 256, Look::kCutout});
  list.push_back({"house_ad", 512, 768, Look::kOpaque});
  list.push_back({"white", 4, 4, Look::kOpaque});
  list.push_back({"panel_round", 256, 256, Look::kCutout});
  list.push_back({"circle", 128, 128, Look::kCutout});
  list.push_back({"progress_bg", 256, 32, Look::kCutout});
  list.push_back({"progress_fill", 256, 32, Look::kCutout});
  list.push_back({"radial_fill", 128, 128, Look::kCutout});
  return list;
}

TEST(ArtSprites, EveryNamedSpriteDrawsAtItsSizeWithTheRightBackground) {
  std::vector<std::string> known = content::SpriteNames();
  for (const Expected& e : EveryGameSprite()) {
    SCOPED_TRACE(e.name);
    engine::Sprite sprite = content::FindSprite(e.name);
    // An assertion, not an expectation, because the lines below dereference the sprite. It ends
    // the whole test, so the sprites later in the list are then not looked at.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name(), e.name);
    EXPECT_NE(std::find(known.begin(), known.end(), e.name), known.end());
    const Image& img = sprite->image();
    content::testing::DumpIfAsked(e.name, img);
    // The sizes are settled before the corners are read, since At trusts its coordinates.
    ASSERT_EQ(img.width, e.w);
    ASSERT_EQ(img.height, e.h);
    ASSERT_EQ(img.rgba.size(), static_cast<size_t>(e.w * e.h * 4));
    AlphaCount a = CountAlpha(img);
    if (e.look == Look::kOpaque) {
      EXPECT_EQ(a.clear + a.partial, 0u);
    } else {
      // Clear corners round a picture that is mostly solid where drawn.
      EXPECT_EQ(At(img, 0, 0).a, 0.0f);
      // Only the two top corners are tested, as a drawing may reach the bottom edge.
      EXPECT_EQ(At(img, e.w - 1, 0).a, 0.0f);
      EXPECT_GT(a.clear, 0u);
      // More than a twentieth of the pixels must be solid: for a 128 by 128 icon, more than 16384
      // / 20 = 819.
      EXPECT_GT(a.solid, img.rgba.size() / 4 / 20);
    }
  }
}

TEST(ArtSprites, NamesResolveToOneLazySpriteAndUnknownNamesToNull) {
  // Compares the handles, not the pixels: asking twice must give the same sprite object.
  EXPECT_EQ(content::FindSprite("mask_3"), content::FindSprite("mask_3"));
  EXPECT_NE(content::FindSprite("mask_3"), content::FindSprite("mask_4"));
  // Near misses: an index one past the end, a negative one, a missing size suffix, a wrong
  // capital, a trailing space. Names do not wrap, although DrawMask itself takes index 12 as 2.
  for (std::string bad : {"", "mask_10", "mask_-1", "weapon_laser", "weapon_bow_big", "Icon_gold",
                          "icon_", "theme_bg_3", "hand "}) {
    EXPECT_EQ(content::FindSprite(bad), nullptr) << bad;
    EXPECT_EQ(content::DrawNamedSprite(bad).width, 0) << bad;
  }
}

TEST(ArtSprites, MakeSpriteDrawsOnFirstUseOnly) {
  // Counts the runs of the drawing function, which the sprite keeps and calls later.
  int draws = 0;
  engine::Sprite s = content::MakeSprite("test_dot", [&draws] {
    ++draws;
    return content::DrawRadialFill(8);
  });
  EXPECT_EQ(s->name(), "test_dot");
  // Reading the name must not draw anything yet.
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(s->image().width, 8);
  EXPECT_EQ(s->image().height, 8);
  EXPECT_FLOAT_EQ(s->aspect(), 1.0f);
  // Width, height and aspect have all been read by now, and the picture was still drawn just once.
  EXPECT_EQ(draws, 1);
}

TEST(ArtSprites, DrawingIsDeterministic) {
  for (std::string name : {"weapon_heavy_big", "mask_7", "icon_gold", "zombie_body"}) {
    SCOPED_TRACE(name);
    Image a = content::DrawNamedSprite(name);
    // Two empty pictures would compare equal, so an empty one has to fail first.
    ASSERT_GT(a.width, 0);
    EXPECT_EQ(a.rgba, content::DrawNamedSprite(name).rgba);
    // The picture kept by the sprite must match a fresh drawing byte for byte.
    EXPECT_EQ(a.rgba, content::FindSprite(name)->image().rgba);
  }
  // The noisy, random-placed pictures, smaller.
  EXPECT_EQ(content::DrawThemeBackground(2, 128, 256).rgba,
            content::DrawThemeBackground(2, 128, 256).rgba);
  EXPECT_EQ(content::DrawGroundTexture(1, 128).rgba, content::DrawGroundTexture(1, 128).rgba);
  EXPECT_EQ(content::DrawRoadside(0, 128, 64).rgba, content::DrawRoadside(0, 128, 64).rgba);
  EXPECT_EQ(content::DrawHouseAd(128, 192).rgba, content::DrawHouseAd(128, 192).rgba);
}

// ---- weapons ----

TEST(ArtWeapons, StylesAreDistinctAndTakeTheirColours) {
  const auto& styles = content::WeaponPictureStyles();
  ASSERT_EQ(styles.size(), 6u);
  std::vector<Image> small;
  for (const std::string& s : styles)
    small.push_back(content::DrawWeaponPicture(content::DefaultWeaponLook(s), 256, 128, false));
  // Each pair once: six styles make 15 comparisons.
  for (size_t i = 0; i < small.size(); ++i)
    for (size_t j = i + 1; j < small.size(); ++j)
      EXPECT_GT(Difference(small[i], small[j]), 0.03) << styles[i] << " vs " << styles[j];

  content::WeaponLook look = content::DefaultWeaponLook("smg");
  content::WeaponLook red = look;
  // Only the body colour changes, and it covers just part of the picture, so the required
  // difference is smaller than between two styles.
  red.body = Color(0.9f, 0.1f, 0.1f, 1);
  EXPECT_GT(Difference(content::DrawWeaponPicture(look, 256, 128, false),
                       content::DrawWeaponPicture(red, 256, 128, false)),
            0.01);
  // An unknown build falls back to the rifle.
  content::WeaponLook odd = content::DefaultWeaponLook("rifle");
  // Only the style name changes; the colours remain the rifle's, so the fallback has to match the
  // rifle exactly.
  odd.style = "crossbow";
  EXPECT_EQ(content::DrawWeaponPicture(odd, 256, 128, false).rgba,
            content::DrawWeaponPicture(content::DefaultWeaponLook("rifle"), 256, 128, false).rgba);
}

TEST(ArtWeapons, BigPictureHasASoftShadowAndSmallIconAnInkRim) {
  for (const std::string& s : content::WeaponPictureStyles()) {
    SCOPED_TRACE(s);
    content::WeaponLook look = content::DefaultWeaponLook(s);
    Image big = content::DrawWeaponPicture(look, 512, 256, true);
    AlphaCount a = CountAlpha(big);
    // For 512 by 256 pixels the bound is 131072 / 25, so more than 5242 pixels must be partly
    // transparent.
    EXPECT_GT(a.partial, big.rgba.size() / 4 / 25);  // the shadow's soft falloff
    // Every solid pixel of the small icon that touches the clear background is dark ink.
    Image small = content::DrawWeaponPicture(look, 256, 128, false);
    int edges = 0, dark = 0;
    // The outermost rows and columns are left out so that all four neighbours exist.
    for (int y = 1; y < small.height - 1; ++y) {
      for (int x = 1; x < small.width - 1; ++x) {
        Color c = At(small, x, y);
        if (c.a < 1.0f) continue;
        // A neighbour counts as background below half alpha. A solid pixel next to a mostly
        // covered rim pixel is therefore not an edge.
        bool edge = At(small, x - 1, y).a < 0.5f || At(small, x + 1, y).a < 0.5f ||
                    At(small, x, y - 1).a < 0.5f || At(small, x, y + 1).a < 0.5f;
        if (!edge) continue;
        ++edges;
        // The three channels together stay under 0.6 of a possible 3, an average below 0.2 each.
        if (c.r + c.g + c.b < 0.6f) ++dark;
      }
    }
    // Without a minimum, a picture with no edges would pass the next check as 0 == 0.
    EXPECT_GT(edges, 100);
    EXPECT_EQ(dark, edges);
  }
}

// ---- masks ----

TEST(ArtMasks, TenMasksArePairwiseDifferentAndIndicesWrap) {
  std::vector<Image> masks;
  for (int i = 0; i < content::kMaskCount; ++i) masks.push_back(content::DrawMask(i, 128));
  // Ten masks make 45 pairs.
  for (size_t i = 0; i < masks.size(); ++i)
    for (size_t j = i + 1; j < masks.size(); ++j)
      EXPECT_GT(Difference(masks[i], masks[j]), 0.04) << "mask " << i << " vs " << j;
  // Indices wrap in both directions: 12 becomes 2 and -1 becomes 9. A bare % in C++ would leave -1
  // negative, so the negative case needs its own check.
  EXPECT_EQ(content::DrawMask(12, 128).rgba, masks[2].rgba);
  EXPECT_EQ(content::DrawMask(-1, 128).rgba, masks[9].rgba);
}

TEST(ArtMasks, MasksFillTheirSquareAndStayReadableSmall) {
  for (int i = 0; i < content::kMaskCount; ++i) {
    SCOPED_TRACE(i);
    Image m = content::DrawMask(i, 64);
    ASSERT_EQ(m.width, 64);
    ASSERT_EQ(m.height, 64);
    AlphaCount a = CountAlpha(m);
    // A face-sized shape: between a third and most of the square, with clear corners.
    EXPECT_GT(a.solid, 64u * 64u / 3);
    // At 64 by 64 the solid count must lie above 1365 and below 3686 of the 4096 pixels.
    EXPECT_LT(a.solid, 64u * 64u * 9 / 10);
    // These are the bottom corners; the sprite table test looks at the top ones.
    EXPECT_EQ(At(m, 0, 63).a, 0.0f);
    EXPECT_EQ(At(m, 63, 63).a, 0.0f);
  }
}

// ---- themes ----

TEST(ArtThemes, HorizonAndEverythingBelowIsTheFogColour) {
  struct Size {
    int w, h;
  };
  // The second size has another aspect ratio and no power of two, so a horizon worked out for one
  // fixed size would fail.
  for (Size size : {Size{256, 512}, Size{200, 300}}) {
    for (int t = 0; t < content::kThemeCount; ++t) {
      SCOPED_TRACE(std::to_string(t) + " at " + std::to_string(size.w) + "x" +
                   std::to_string(size.h));
      Image bg = content::DrawThemeBackground(t, size.w, size.h);
      Color fog = content::ThemeFogColor(t);
      // Rounded up, so this is the first row lying wholly at or below the horizon.
      int horizon = static_cast<int>(std::ceil(content::kHorizonRow * static_cast<float>(size.h)));
      // Samples the horizon row, one a little below it and the last one, at every fifth column.
      // The limit of 0.01 allows two steps of 8-bit colour (2 / 255 = 0.008) but not three.
      for (int y : {horizon, horizon + 7, size.h - 1})
        for (int x = 0; x < size.w; x += 5) ASSERT_LT(ColorDistance(At(bg, x, y), fog), 0.01);
      // Just above the horizon the skyline has already faded most of the way into the fog.
      double near = 0;
      // Averaged over the whole row, because single buildings may still stand out a little from
      // the fog.
      for (int x = 0; x < size.w; ++x) near += ColorDistance(At(bg, x, horizon - 2), fog);
      EXPECT_LT(near / size.w, 0.1);
      // The sky itself is not the fog.
      EXPECT_GT(ColorDistance(At(bg, size.w / 2, 2), fog), 0.2);
    }
  }
}

TEST(ArtThemes, ThemesDifferInSkyGroundAndFog) {
  for (int a = 0; a < content::kThemeCount; ++a) {
    for (int b = a + 1; b < content::kThemeCount; ++b) {
      SCOPED_TRACE(std::to_string(a) + " vs " + std::to_string(b));
      EXPECT_GT(ColorDistance(content::ThemeFogColor(a), content::ThemeFogColor(b)), 0.15);
      // Small drawings are enough here and keep the pairwise comparison quick.
      EXPECT_GT(Difference(content::DrawThemeBackground(a, 64, 128),
                           content::DrawThemeBackground(b, 64, 128)),
                0.1);
      EXPECT_GT(Difference(content::DrawGroundTexture(a, 64), content::DrawGroundTexture(b, 64)),
                0.1);
    }
  }
  // There are three themes, so index 3 wraps round to 0.
  EXPECT_EQ(content::ThemeFogColor(3), content::ThemeFogColor(0));
  for (int t = 0; t < 3; ++t) EXPECT_FLOAT_EQ(content::ThemeFogColor(t).a, 1.0f);
}

TEST(ArtThemes, GroundAndRoadsideTileWithoutSeams) {
  for (int t = 0; t < content::kThemeCount; ++t) {
    SCOPED_TRACE(t);
    Image g = content::DrawGroundTexture(t, 256);
    Image wall = content::DrawRoadside(t, 256, 128);
    // Across the wrap the colour changes no more than between neighbours inside the picture.
    struct Seam {
      const Image* img;
      bool columns;
    };
    // The ground has to repeat in both directions; the roadside is checked only from its right
    // edge to its left.
    for (Seam s : {Seam{&g, true}, Seam{&g, false}, Seam{&wall, true}}) {
      int n = s.columns ? s.img->width : s.img->height;
      // The last line against the first, which become neighbours when the picture is repeated.
      double seam = SeamCost(*s.img, s.columns, n - 1, 0);
      double inside = 0;
      // Samples neighbouring lines every 8 pixels, away from the edges. For 256 pixels k runs from
      // 8 to 240, which gives the (256 - 16) / 8 = 30 samples divided by below.
      for (int k = 8; k < n - 8; k += 8) inside += SeamCost(*s.img, s.columns, k, k + 1);
      inside /= static_cast<double>((n - 16) / 8);
      // The fixed 0.02 leaves room in nearly flat pictures, where the inner change is close to 0.
      // An inner change of 0.04 allows a seam of 0.12.
      EXPECT_LT(seam, inside * 2.5 + 0.02) << (s.columns ? "columns" : "rows");
    }
  }
}

// ---- user interface ----

TEST(ArtInterface, IconsDifferAndUnknownIconsAreClear) {
  const auto& names = content::IconNames();
  ASSERT_EQ(names.size(), 12u);
  std::vector<Image> icons;
  for (const std::string& n : names) icons.push_back(content::DrawIcon(n, 64));
  // Twelve icons make 66 pairs.
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j)
      EXPECT_GT(Difference(icons[i], icons[j]), 0.03) << names[i] << " vs " << names[j];
  // An unknown icon still has the size asked for but is fully clear, whereas an unknown sprite
  // name gives a picture of width 0.
  Image none = content::DrawIcon("trophy", 64);
  ASSERT_EQ(none.width, 64);
  EXPECT_EQ(CountAlpha(none).clear, 64u * 64u);
}

// The rounded plate is drawn in nine slices: its curves must lie wholly inside the corner
// squares, so that every pixel of the stretched cross between them is solid.
TEST(ArtInterface, RoundedPlateCurvesStayInsideItsSliceBorder) {
  const engine::Sprite plate = content::FindSprite("panel_round");
  ASSERT_TRUE(plate->border().sliced());
  const Image& img = plate->image();
  const int b = static_cast<int>(plate->border().pixels);
  // The two borders must leave at least one pixel between them to stretch.
  ASSERT_LT(2 * b, img.width);
  EXPECT_EQ(At(img, 0, 0).a, 0.0f) << "the corner is round";
  // Runs i along the full side and j through the middle band, then swaps them, which covers both
  // arms of the cross. One set of bounds serves both because the picture is square.
  for (int i = 0; i < img.width; ++i)
    for (int j = b; j < img.height - b; ++j) {
      // A pixel of alpha 253 still passes (0.992), while 252 does not (0.988).
      ASSERT_GT(At(img, i, j).a, 0.99f) << i << ", " << j;
      ASSERT_GT(At(img, j, i).a, 0.99f) << j << ", " << i;
    }
}

TEST(ArtInterface, PanelTakesItsColourRadiusAndBorder) {
  Color fill(0.2f, 0.5f, 0.9f, 1), border(1, 0.8f, 0.1f, 1);
  Image plain = content::DrawPanel(120, 60, 20, fill, Color(0));
  Image framed = content::DrawPanel(120, 60, 20, fill, border);
  Image square = content::DrawPanel(120, 60, 0, fill, Color(0));
  // The tolerance leaves room for shading across the plate; only the general colour is being
  // checked.
  EXPECT_LT(ColorDistance(At(plain, 60, 40), fill), 0.15);
  EXPECT_EQ(At(plain, 0, 0).a, 0.0f);
  // With radius 0 the corner pixel is solid, where radius 20 has just left it clear.
  EXPECT_EQ(At(square, 0, 0).a, 1.0f);
  EXPECT_LT(ColorDistance(At(framed, 60, 1), border), 0.05);
  // The control for the line before: without a border, the same pixel must not have the border's
  // colour.
  EXPECT_GT(ColorDistance(At(plain, 60, 1), border), 0.3);
  // The border may change only the rim, so the middle has to match the plain panel.
  EXPECT_LT(ColorDistance(At(framed, 60, 30), At(plain, 60, 30)), 0.02);
}

TEST(ArtInterface, ZombieArmHangsFromTheTopCentre) {
  Image arm = content::DrawZombieArm(96, 256);
  // Solid at the shoulder pivot, drawn area centred on it, and reaching down to the hand.
  EXPECT_EQ(At(arm, 48, 12).a, 1.0f);
  // Averages x weighted by alpha, the horizontal balance point of the drawing. It must lie within
  // 4 pixels of 48, the middle of a width of 96.
  double sum = 0, weight = 0;
  int lowest = 0;
  for (int y = 0; y < arm.height; ++y)
    for (int x = 0; x < arm.width; ++x) {
      float a = At(arm, x, y).a;
      sum += a * x;
      weight += a;
      // Rows are visited from top to bottom, so the last one stored is the lowest row with a
      // mostly covered pixel.
      if (a > 0.5f) lowest = y;
    }
  EXPECT_NEAR(sum / weight, 48, 4);
  EXPECT_GT(lowest, 230);
}

// ---- the rasteriser ----

TEST(ArtRaster, AntiAliasedShapesCoverTheirArea) {
  r::Canvas c(64, 64);
  c.Fill(r::Circle{{32, 32}, 20}, Color(1));
  Image img = c.ToImage();
  double area = 0;
  // Each alpha counts as the covered share of its pixel, so the sum is the area. A disc of radius
  // 20 should give about 1256.6.
  for (size_t i = 3; i < img.rgba.size(); i += 4) area += img.rgba[i] / 255.0;
  EXPECT_NEAR(area, 3.14159265 * 400, 4);
  AlphaCount a = CountAlpha(img);
  EXPECT_GT(a.partial, 60u);  // a smooth rim, not a staircase

  // A rotated square keeps its area; a thick line is its length times width plus round caps.
  r::Canvas d(64, 64);
  // The second pair holds half sizes: 10 and 10 make a square of side 20, area 400. Turning it
  // must not change that.
  d.Fill(r::RoundRect{{32, 32}, {10, 10}, 0, 0.6f}, Color(1));
  double sq = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) sq += d.Pixel(x, y).a;
  EXPECT_NEAR(sq, 400, 2);
  r::Canvas e(64, 64);
  e.Fill(r::Line{{12, 32}, {52, 32}, 6}, Color(1));
  double line = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) line += e.Pixel(x, y).a;
  // The line runs 40 pixels from x 12 to 52 and is 6 wide, which gives 240. Its two round ends
  // form one disc of radius 3, about 28.3 more.
  EXPECT_NEAR(line, 40 * 6 + 3.14159265 * 9, 2);
}

TEST(ArtRaster, PolygonsCutsAndViewsMapDesignUnits) {
  // A triangle drawn in a 10-unit design space on a 100-pixel canvas.
  r::Canvas c(100, 100);
  // One design unit now covers 10 pixels, but Pixel still takes pixel coordinates. The slanted
  // side runs where x + y = 100 pixels, so (10, 10) is inside and (90, 90) outside.
  c.FitView(10, 10);
  c.Fill(r::Polygon{{{0, 0}, {10, 0}, {0, 10}}}, Color(1, 0, 0, 1));
  EXPECT_EQ(c.Pixel(10, 10).a, 1.0f);
  EXPECT_EQ(c.Pixel(90, 90).a, 0.0f);
  // A ring: a disc with its middle taken out.
  r::Canvas ring(40, 40);
  ring.Fill(r::Cut(r::Circle{{20, 20}, 16}, r::Circle{{20, 20}, 8}), Color(1));
  EXPECT_EQ(ring.Pixel(20, 20).a, 0.0f);
  // About 12 pixels from the centre, between the hole's radius of 8 and the disc's 16.
  EXPECT_EQ(ring.Pixel(20, 8).a, 1.0f);
  EXPECT_EQ(ring.Pixel(1, 1).a, 0.0f);
}

TEST(ArtRaster, BlendModesAndGradients) {
  r::Canvas c(20, 10);
  c.Fill(r::RectLTRB(0, 0, 10, 10), Color(0, 0, 1, 1));
  // Atop paints only over what is there and keeps its coverage; erase takes it away.
  c.Fill(r::RectLTRB(5, 0, 20, 10), Color(1, 0, 0, 1), r::Blend::kAtop);
  // Blue covers x 0 to 10 and red is laid over 5 to 20, so pixel 7 turns red while pixel 15, where
  // nothing was drawn, stays clear.
  EXPECT_EQ(c.Pixel(7, 5), Color(1, 0, 0, 1));
  EXPECT_EQ(c.Pixel(15, 5).a, 0.0f);
  c.Fill(r::RectLTRB(0, 0, 3, 10), Color(1), r::Blend::kErase);
  EXPECT_EQ(c.Pixel(1, 5).a, 0.0f);
  // Pixel 4 lies between the erased strip, which ends at 3, and the red, which begins at 5, so it
  // is still the first blue.
  EXPECT_EQ(c.Pixel(4, 5), Color(0, 0, 1, 1));

  r::Paint p = r::Paint::Linear({0, 0}, {10, 0}, Color(0, 0, 0, 1), Color(1, 1, 1, 1));
  // Before the start and past the end the gradient holds its end colours instead of continuing or
  // repeating.
  EXPECT_EQ(p.At({-5, 0}), Color(0, 0, 0, 1));
  // Only the position along the axis counts: x = 5 is halfway, and the y of 3 changes nothing.
  EXPECT_NEAR(p.At({5, 3}).r, 0.5f, 1e-5f);
  EXPECT_EQ(p.At({20, 0}), Color(1, 1, 1, 1));
  r::Paint q = r::Paint::Radial(
      {0, 0}, 10,
      {{0.0f, Color(1, 0, 0, 1)}, {0.5f, Color(0, 1, 0, 1)}, {1.0f, Color(0, 0, 1, 1)}});
  // Distance 5 of radius 10 falls on the middle stop, pure green. Distance 7.5 is halfway from
  // there to the blue stop, so blue is 0.5.
  EXPECT_NEAR(q.At({0, 5}).g, 1.0f, 1e-5f);
  EXPECT_NEAR(q.At({7.5f, 0}).b, 0.5f, 1e-5f);
}

TEST(ArtRaster, WrappedShapesComeBackOnTheOtherSide) {
  r::Canvas c(32, 32);
  c.SetWrap(true, false);
  // The disc spans x 24 to 36 on a canvas 32 wide, so the part from 32 to 36 reappears at 0 to 4,
  // where pixel 1 is read.
  c.Fill(r::Circle{{30, 16}, 6}, Color(1));
  EXPECT_EQ(c.Pixel(31, 16).a, 1.0f);
  EXPECT_EQ(c.Pixel(1, 16).a, 1.0f);
  c.Fill(r::Circle{{16, 30}, 6}, Color(1));
  // This disc passes the bottom edge in the same way, but wrapping is on for x only, so the top
  // stays clear.
  EXPECT_EQ(c.Pixel(16, 1).a, 0.0f);  // not down
}

TEST(ArtRaster, LayersBlurGrowAndBleedColour) {
  r::Canvas c(40, 40);
  c.Fill(r::RectLTRB(15, 15, 25, 25), Color(1, 0, 0, 1));
  // Growing the square of 15 to 25 by 3 makes it reach from 12 to 28: pixel 13 is covered, pixel
  // 10 is not. The result is a silhouette in the given colour, so the red is gone from the middle
  // too.
  r::Canvas grown = c.Dilated(3, Color(0, 0, 0, 1));
  EXPECT_EQ(grown.Pixel(13, 20).a, 1.0f);
  EXPECT_EQ(grown.Pixel(10, 20).a, 0.0f);
  EXPECT_EQ(grown.Pixel(20, 20), Color(0, 0, 0, 1));

  // Blurs a copy, because the sharp original is needed for the comparison and again below.
  r::Canvas soft = c;
  soft.Blur(4);
  double before = 0, after = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      before += c.Pixel(x, y).a;
      after += soft.Pixel(x, y).a;
    }
  // Blurring moves coverage about without adding or losing any. The square stands 15 pixels from
  // the canvas edges, which leaves the blur room to spread.
  EXPECT_NEAR(after, before, 1.0);
  EXPECT_GT(soft.Pixel(13, 20).a, 0.0f);
  EXPECT_LT(soft.Pixel(20, 20).a, 1.0f);

  // Clear pixels next to the drawing carry its colour for filtering, still with alpha 0.
  Image img = c.ToImage();
  // Two columns left of the square. Were the hidden colour black, smooth scaling would mix it in
  // and leave a dark rim.
  Color next = At(img, 13, 20);
  EXPECT_EQ(next.a, 0.0f);
  EXPECT_EQ(next.r, 1.0f);
}

TEST(ArtRaster, NoiseIsSmoothBoundedAndPeriodic) {
  float last = r::Noise({0, 0.3f}, 8, 1);
  // The walk covers x from 0 to 10 in steps of 0.05, so it also crosses the repeat at 8, where a
  // jump would break the limit between neighbours.
  for (int i = 1; i <= 200; ++i) {
    engine::Vec2 p(static_cast<float>(i) * 0.05f, 0.3f);
    float n = r::Noise(p, 8, 1);
    EXPECT_GE(n, 0.0f);
    EXPECT_LE(n, 1.0f);
    EXPECT_LT(std::abs(n - last), 0.15f);
    last = n;
    // Moves by one period in x and two back in y, which must land on the same value. Rounding in
    // the shifted coordinates is why the match is not exact.
    EXPECT_NEAR(r::Noise(p + engine::Vec2(8, -16), 8, 1), n, 1e-5f);
    EXPECT_NEAR(r::Fractal(p + engine::Vec2(8, 0), 4, 8, 3), r::Fractal(p, 4, 8, 3), 1e-4f);
  }
  // The same point and period with only the last argument changed must give another value.
  EXPECT_NE(r::Noise({2.5f, 1.5f}, 0, 1), r::Noise({2.5f, 1.5f}, 0, 2));
  // Two generators started with the same number must stay in step; repeatable drawing depends on
  // such sequences.
  r::Rng a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace
