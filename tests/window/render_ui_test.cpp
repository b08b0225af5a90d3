// The interface as quads: image rectangles with fills, kept aspect and rotation; texture runs;
// which canvases go behind the world; and how a font face lays out text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/ui_batch.h"

namespace {

using engine::AddImage;
using engine::AddText;
using engine::Color;
using engine::FillMethod;
using engine::FontFace;
using engine::Glyph;
using engine::ImageQuad;
using engine::Rect;
using engine::TextAlign;
using engine::UIBatch;
using engine::UITexture;
using engine::UIVertex;
using engine::Vec2;

// Compares two points by the distance between them, not per coordinate, and returns a gtest result
// so that a failing EXPECT_TRUE prints both points instead of just "false".
testing::AssertionResult Near(Vec2 got, Vec2 want, float tol = 1e-3f) {
  if (glm::length(got - want) <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y << ")";
}

// Corners in batch order: bottom-left, bottom-right, top-right, top-left.
void ExpectQuad(const UIBatch& b, int quad, Rect r) {
  // Each quad owns four vertices in a row, so quad 2 starts at vertex 8. The quad must exist: the
  // index isn't checked here.
  const UIVertex* v = &b.vertices[static_cast<std::size_t>(quad * 4)];
  EXPECT_TRUE(Near(v[0].position, {r.x, r.y}));
  EXPECT_TRUE(Near(v[1].position, {r.x + r.width, r.y}));
  EXPECT_TRUE(Near(v[2].position, {r.x + r.width, r.y + r.height}));
  EXPECT_TRUE(Near(v[3].position, {r.x, r.y + r.height}));
}

// Sets the rect alone and leaves the rest at its defaults, which draw a whole, visible, unturned
// picture. A test then changes just the field it is about.
ImageQuad Image(Rect r) {
  ImageQuad q;
  q.rect = r;
  return q;
}

TEST(RenderImageQuads, WholeImageCoversItsRectWithThePictureUpright) {
  UIBatch b;
  AddImage(b, Image({10, 20, 100, 50}), UITexture::White, nullptr);
  ASSERT_EQ(b.quadCount(), 1);
  ExpectQuad(b, 0, {10, 20, 100, 50});
  // Picture rows run from the top: the bottom of the quad samples v = 1.
  EXPECT_TRUE(Near(b.vertices[0].uv, {0, 1}));
  EXPECT_TRUE(Near(b.vertices[2].uv, {1, 0}));
  EXPECT_GE(b.vertices[0].param, 1);  // no radial cut
}

TEST(RenderImageQuads, FillsCropTheQuadAndItsPictureOrCutARadialFan) {
  struct Case {
    FillMethod method;
    float fill;
    Rect drawn;
    Vec2 topRightUv;
    float radial;
  };
  // A quarter of the width 100 is 25, and the picture is cut at u 0.25 with it, so it is cropped
  // and not squeezed. A quarter of the height 40 keeps the bottom 10, where v runs from 1 up to
  // 0.75. The radial fill keeps the whole rect and hands its 0.25 on in param.
  const Case cases[] = {
      {FillMethod::Horizontal, 0.25f, {0, 0, 25, 40}, {0.25f, 0}, 1},
      {FillMethod::Vertical, 0.25f, {0, 0, 100, 10}, {1, 0.75f}, 1},
      {FillMethod::Radial360, 0.25f, {0, 0, 100, 40}, {1, 0}, 0.25f},
      {FillMethod::Horizontal, 1, {0, 0, 100, 40}, {1, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    // Horizontal appears twice, so the amount is needed to tell which case failed.
    SCOPED_TRACE(c.fill);
    UIBatch b;
    ImageQuad q = Image({0, 0, 100, 40});
    q.fillMethod = c.method;
    q.fillAmount = c.fill;
    AddImage(b, q, UITexture::White, nullptr);
    ASSERT_EQ(b.quadCount(), 1);
    ExpectQuad(b, 0, c.drawn);
    EXPECT_TRUE(Near(b.vertices[2].uv, c.topRightUv));
    EXPECT_FLOAT_EQ(b.vertices[0].param, c.radial);
    // The fan's coordinates span the whole image, whatever the crop.
    if (c.method == FillMethod::Radial360) {
      // The top-right corner is (1, 1) in these coordinates, so here y runs upwards, unlike v in
      // the picture.
      EXPECT_TRUE(Near(b.vertices[2].local, {1, 1}));
    }
  }
}

TEST(RenderImageQuads, EmptyFillClearColourOrEmptyRectDrawNothing) {
  UIBatch b;
  ImageQuad empty = Image({0, 0, 10, 10});
  empty.fillAmount = 0;
  AddImage(b, empty, UITexture::White, nullptr);
  ImageQuad clear = Image({0, 0, 10, 10});
  clear.color = Color(1, 1, 1, 0);
  AddImage(b, clear, UITexture::White, nullptr);
  // A width of zero is enough to drop the image, even with a height of 10.
  AddImage(b, Image({0, 0, 0, 10}), UITexture::White, nullptr);
  EXPECT_EQ(b.quadCount(), 0);
  // Skipped images must not open a run either, or there would be a draw call with no quads.
  EXPECT_TRUE(b.runs.empty());
}

// A rounded plate drawn wide, tall or small: the four corners stay squares of the same size
// (shrunk together only when the plate is smaller than two corners), sampling the picture's
// corners; the edges and the middle take up the rest of the rect exactly.
TEST(RenderImageQuads, SlicedImagesKeepSquareCornersAtAnySize) {
  struct Case {
    Rect rect;
    float corner;  // expected side of each corner square
  };
  // Two corners of 24 need 48. The plate 30 wide has room for 15 each, and although its height of
  // 80 would do, the corners shrink in both directions to stay square. At 48 by 48 the corners
  // fill the plate exactly and nothing is left for the edges and the middle.
  for (Case c : {Case{{0, 0, 400, 100}, 24}, Case{{10, 20, 100, 600}, 24}, Case{{0, 0, 30, 80}, 15},
                 Case{{0, 0, 48, 48}, 24}}) {
    SCOPED_TRACE(c.rect.width);
    UIBatch b;
    ImageQuad q = Image(c.rect);
    q.cornerPixels = 24;
    q.cornerUv = {0.25f, 0.25f};
    AddImage(b, q, UITexture::White, nullptr);
    float area = 0;
    // The loop goes by the actual number of quads and not by nine, so the test doesn't depend on
    // whether pieces of no size are added.
    for (int i = 0; i < b.quadCount(); ++i) {
      const UIVertex* v = &b.vertices[static_cast<std::size_t>(i * 4)];
      area += (v[2].position.x - v[0].position.x) * (v[2].position.y - v[0].position.y);
    }
    EXPECT_NEAR(area, c.rect.width * c.rect.height, 0.01f) << "no gap, no overlap";
    // The bottom-left and top-right corners.
    const UIVertex* first = &b.vertices[0];
    ExpectQuad(b, 0, {c.rect.x, c.rect.y, c.corner, c.corner});
    EXPECT_TRUE(Near(first[0].uv, {0, 1}));
    // The corner takes a quarter of the picture from its bottom edge, so v goes from 1 at the
    // bottom to 1 - 0.25 = 0.75 at the corner's inner side.
    EXPECT_TRUE(Near(first[2].uv, {0.25f, 0.75f}));
    // The pieces must start at the bottom-left and end at the top-right for the first and the last
    // quad to be these two corners.
    const int last = b.quadCount() - 1;
    ExpectQuad(b, last,
               {c.rect.x + c.rect.width - c.corner, c.rect.y + c.rect.height - c.corner, c.corner,
                c.corner});
    EXPECT_TRUE(Near(b.vertices[static_cast<std::size_t>(last * 4 + 2)].uv, {1, 0}));
  }
  // A fill or a kept aspect draws the picture whole, as before.
  UIBatch b;
  ImageQuad filled = Image({0, 0, 400, 100});
  filled.cornerPixels = 24;
  filled.fillAmount = 0.5f;
  AddImage(b, filled, UITexture::White, nullptr);
  EXPECT_EQ(b.quadCount(), 1);
}

TEST(RenderImageQuads, KeptAspectFitsInsideTheRectAnchoredAtThePivot) {
  struct Case {
    float aspect;
    Vec2 pivot;
    Rect drawn;
  };
  // Aspect is width over height. A picture of aspect 2 in a square of 100 is drawn 100 by 50, and
  // the pivot shares out the 50 left over: 0.5 puts 25 below it, 0 puts it at the bottom. With
  // aspect 0.5 the spare 50 is at the sides, and pivot x 1 moves the picture right by all of it.
  const Case cases[] = {
      {2, {0.5f, 0.5f}, {0, 25, 100, 50}},    {2, {0.5f, 0}, {0, 0, 100, 50}},
      {0.5f, {0.5f, 0.5f}, {25, 0, 50, 100}}, {0.5f, {1, 0.5f}, {50, 0, 50, 100}},
      {1, {0.5f, 0.5f}, {0, 0, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    UIBatch b;
    ImageQuad q = Image({0, 0, 100, 100});
    q.preserveAspect = true;
    q.pictureAspect = c.aspect;
    q.pivot = c.pivot;
    AddImage(b, q, UITexture::White, nullptr);
    ExpectQuad(b, 0, c.drawn);
  }
}

TEST(RenderImageQuads, RotationTurnsTheCornersAboutThePivot) {
  UIBatch b;
  ImageQuad q = Image({0, 0, 20, 10});
  q.placement = engine::RotationAbout({0, 0}, 90);  // counter-clockwise, as the screen has y up
  AddImage(b, q, UITexture::White, nullptr);
  // A quarter turn about the origin takes (x, y) to (-y, x). The pivot corner stays, (20, 0) goes
  // to (0, 20) and (20, 10) to (-10, 20). The order of the vertices doesn't change, so vertex 0 is
  // still the picture's bottom-left.
  EXPECT_TRUE(Near(b.vertices[0].position, {0, 0}));
  EXPECT_TRUE(Near(b.vertices[1].position, {0, 20}));
  EXPECT_TRUE(Near(b.vertices[2].position, {-10, 20}));
  EXPECT_TRUE(Near(b.vertices[3].position, {-10, 0}));
}

// A quad as AddImage or AddText would make it: a text, a radial cut, or a plain picture, small
// (10 x 10) or large (200 x 200, over kLargeQuadArea).
std::array<UIVertex, 4> QuadOf(engine::UIShade shade, bool large) {
  // AddQuad is given no shade, so it has to be readable from the vertices: the mode marks a text,
  // and for an image a param below 1 marks a radial cut. The three kinds made here differ in just
  // these two fields.
  UIVertex v;
  v.mode = shade == engine::UIShade::Text ? engine::kTextMode : engine::kImageMode;
  // The meaning of param depends on the mode: the filled part for an image, the outline width for
  // a text.
  v.param = shade == engine::UIShade::Radial ? 0.5f : (shade == engine::UIShade::Text ? 0.1f : 1);
  const float side = large ? 200 : 10;
  std::array<UIVertex, 4> q{v, v, v, v};
  q[1].position = {side, 0};
  q[2].position = {side, side};
  q[3].position = {0, side};
  return q;
}

TEST(RenderUiBatches, ARunIsTranslucentOnceAnyOfItsColoursIs) {
  UIBatch b;
  auto quad = QuadOf(engine::UIShade::Picture, true);
  b.AddQuad(UITexture::White, nullptr, quad);
  EXPECT_FALSE(b.runs.back().translucent);
  // The second quad has the same texture and shading as the first, so it joins the run, and the
  // run must take on its translucency though the first quad is opaque.
  for (auto& v : quad) v.color.a = 0.5f;
  b.AddQuad(UITexture::White, nullptr, quad);
  ASSERT_EQ(b.runs.size(), 1u);
  EXPECT_TRUE(b.runs.back().translucent);
}

TEST(RenderUiBatches, RunsBreakOnANewPictureOrWhereALargeQuadChangesTheShading) {
  using engine::UIShade;
  // Two separate assets, since a run is tied to the asset itself. Their pictures are empty,
  // because only the pointers are compared here.
  const auto a = std::make_shared<const engine::SpriteAsset>("a", [] { return engine::Image{}; });
  const auto c = std::make_shared<const engine::SpriteAsset>("c", [] { return engine::Image{}; });
  struct Quad {
    UITexture texture;
    engine::Sprite sprite;
    UIShade shade;
    bool large;
  };
  struct Want {
    UITexture texture;
    // A plain pointer is enough, as a and c above keep both assets alive until the test ends.
    const engine::SpriteAsset* sprite;
    UIShade shade;
    int first, count;
  };
  struct Case {
    const char* what;
    std::vector<Quad> quads;
    std::vector<Want> runs;
  };
  const Quad smallA{UITexture::Sprite, a, UIShade::Picture, false};
  const Quad smallText{UITexture::Font, nullptr, UIShade::Text, false};
  const Quad largeText{UITexture::Font, nullptr, UIShade::Text, true};
  const Quad largeWhite{UITexture::White, nullptr, UIShade::Picture, true};
  // Small quads may join a run of another shading and turn it to Mixed, while a large one joins
  // only its own shading. So a small text followed by a small picture gives one run, but followed
  // by a large panel gives two. The numbers at the end of a run are its first quad and its length,
  // and together the runs cover the quads without gaps: 0, 1 is followed by 1, 1.
  const Case cases[] = {
      {"small pictures, texts and fills of one picture mix in one run",
       {smallA, smallText, smallA, {UITexture::Sprite, a, UIShade::Radial, false}},
       {{UITexture::Sprite, a.get(), UIShade::Mixed, 0, 4}}},
      {"texts first take the picture that follows",
       {smallText, smallA},
       {{UITexture::Sprite, a.get(), UIShade::Mixed, 0, 2}}},
      {"texts only", {smallText, largeText}, {{UITexture::Font, nullptr, UIShade::Text, 0, 2}}},
      {"a large panel keeps its plain shading; the text over it runs apart",
       {largeWhite, smallText},
       {{UITexture::White, nullptr, UIShade::Picture, 0, 1},
        {UITexture::Font, nullptr, UIShade::Text, 1, 1}}},
      {"a large panel after texts starts a run",
       {smallText, largeWhite},
       {{UITexture::Font, nullptr, UIShade::Text, 0, 1},
        {UITexture::White, nullptr, UIShade::Picture, 1, 1}}},
      {"large quads of one shading and picture share a run",
       {largeWhite, largeWhite},
       {{UITexture::White, nullptr, UIShade::Picture, 0, 2}}},
      {"another picture starts a run",
       {smallA, {UITexture::Sprite, c, UIShade::Picture, false}},
       {{UITexture::Sprite, a.get(), UIShade::Picture, 0, 1},
        {UITexture::Sprite, c.get(), UIShade::Picture, 1, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    UIBatch b;
    for (const Quad& q : k.quads) b.AddQuad(q.texture, q.sprite, QuadOf(q.shade, q.large));
    EXPECT_EQ(b.quadCount(), static_cast<int>(k.quads.size()));
    // The loop below indexes the wanted runs by the actual count, so a different count has to end
    // the test here.
    ASSERT_EQ(b.runs.size(), k.runs.size());
    for (std::size_t i = 0; i < b.runs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(b.runs[i].texture, k.runs[i].texture);
      EXPECT_EQ(b.runs[i].sprite.get(), k.runs[i].sprite);
      EXPECT_EQ(b.runs[i].shade, k.runs[i].shade);
      EXPECT_EQ(b.runs[i].firstQuad, k.runs[i].first);
      EXPECT_EQ(b.runs[i].quadCount, k.runs[i].count);
    }
  }
}

// A face whose every glyph is a 10 x 10 box at base size 10 sitting on the baseline, with an
// advance of 10; ascent 8, descent -2, no gap; U+FFFD is a glyph too.
FontFace BoxFace(bool withStandIn = true) {
  FontFace f;
  f.baseSize = 10;
  f.ascent = 8;
  f.descent = -2;
  f.lineGap = 0;
  f.spread = 2;
  Glyph g;
  g.advance = 10;
  // The box reaches from the descent to the ascent, so the edges of a drawn glyph are also the
  // edges of its line. The layout tests read line positions straight from the vertices because of
  // this.
  g.low = {0, -2};
  g.high = {10, 8};
  g.uvTopLeft = {0, 0};
  g.uvBottomRight = {0.5f, 0.5f};
  for (char32_t c = 'a'; c <= 'z'; ++c) f.glyphs[c] = g;
  // A space has an advance but no box, so it adds to the width of a line: "aa bb" measures 50.
  Glyph space;
  space.advance = 10;
  f.glyphs[U' '] = space;
  if (withStandIn) {
    Glyph s = g;
    s.uvTopLeft = {0.5f, 0.5f};
    s.uvBottomRight = {1, 1};
    f.glyphs[0xfffd] = s;
  }
  return f;
}

TEST(RenderText, Utf8DecodesLatinAndBeyondAndBrokenBytesReadAsReplacement) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string want;
  };
  // A broken sequence gives one U+FFFD for all its bytes, as the two left of a cut euro sign or
  // the three of a surrogate show, and the z after a lone lead byte isn't swallowed. In the
  // literals a hex escape runs on through any hex digits after it, so the letter following a
  // broken byte has to be one like z, not one from a to f.
  const Case cases[] = {
      {"ascii", "Go!", U"Go!"},
      {"latin-1 in two bytes", "caf\xc3\xa9", U"caf\u00e9"},
      {"euro in three", "5\xe2\x82\xac", U"5\u20ac"},
      {"four bytes", "\xf0\x9f\x98\x80", U"\U0001F600"},
      {"lone continuation", "a\x80z", U"a\ufffdz"},
      {"lead without its continuation", "a\xc3z", U"a\ufffdz"},
      {"cut at the end", "a\xe2\x82", U"a\ufffd"},
      {"overlong", "\xc0\xaf", U"\ufffd"},
      {"surrogate", "\xed\xa0\x80", U"\ufffd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(engine::DecodeUtf8(c.bytes), c.want);
  }
}

TEST(RenderText, LinesBreakAtNewlinesAndWrapAtSpacesWhenTooWide) {
  const FontFace f = BoxFace();
  struct Case {
    const char* what;
    std::u32string text;
    float maxWidth;
    std::vector<std::u32string> lines;
    std::vector<float> widths;
  };
  // Every character is 10 wide at this size. "aa bb" takes 50 of the 55 allowed and " cc" would
  // make it 80, so the line breaks there, and the space at the break belongs to neither line. A
  // limit of 0 means no wrapping. A word wider than the limit is not split: "abcdefgh" stays 80
  // wide in a limit of 30.
  const Case cases[] = {
      {"newlines", U"ab\ncde", 0, {U"ab", U"cde"}, {20, 30}},
      {"wraps before the word that does not fit", U"aa bb cc", 55, {U"aa bb", U"cc"}, {50, 20}},
      {"exact fit stays", U"aa bb", 50, {U"aa bb"}, {50}},
      {"no width never wraps", U"aa bb cc", 0, {U"aa bb cc"}, {80}},
      {"a long word keeps its own line",
       U"a abcdefgh b",
       30,
       {U"a", U"abcdefgh", U"b"},
       {10, 80, 10}},
      {"trailing newline gives an empty line", U"ab\n", 0, {U"ab", U""}, {20, 0}},
      {"empty text is one empty line", U"", 100, {U""}, {0}},
      {"wrapping inside one of several paragraphs",
       U"aa bb\ncc",
       30,
       {U"aa", U"bb", U"cc"},
       {20, 20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto lines = engine::LayoutLines(f, c.text, 10, c.maxWidth);
    // Must stop the test on a mismatch, since the loop indexes the expected lines by the actual
    // count.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].characters, c.lines[i]);
      EXPECT_FLOAT_EQ(lines[i].width, c.widths[i]);
    }
  }
}

TEST(RenderText, LinesAlignInsideTheRectAndTheBlockIsCentredVertically) {
  const FontFace f = BoxFace();
  struct Case {
    TextAlign align;
    float firstX;
  };
  // "ab" is 20 wide in a rect of 200, which leaves 180: none of it goes before the text on the
  // left, half of it, 90, when centred, and all of it on the right.
  for (const Case& c :
       {Case{TextAlign::Left, 0}, Case{TextAlign::Center, 90}, Case{TextAlign::Right, 180}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    UIBatch b;
    engine::TextBlock t;
    t.rect = {0, 0, 200, 100};
    t.text = "ab";
    t.pixelSize = 10;
    t.align = c.align;
    AddText(b, f, t);
    ASSERT_EQ(b.quadCount(), 2);
    EXPECT_FLOAT_EQ(b.vertices[0].position.x, c.firstX);
    // Vertex 4 is the bottom-left of the second letter, one advance further on.
    EXPECT_FLOAT_EQ(b.vertices[4].position.x, c.firstX + 10);
    // One line from descent to ascent, 10 high, centred on y = 50.
    EXPECT_FLOAT_EQ(b.vertices[0].position.y, 45);
    EXPECT_FLOAT_EQ(b.vertices[2].position.y, 55);
    EXPECT_EQ(b.vertices[0].mode, engine::kTextMode);
  }

  // Two lines at twice the size: 20 high each, the block 40 high about the centre.
  UIBatch b;
  // The alignment stays at its default, as only heights are checked. At size 20 the face doubles,
  // so a line reaches from -4 to 16 about its baseline, and two of them fill 30 to 70 around the
  // centre at 50.
  engine::TextBlock t;
  t.rect = {0, 0, 200, 100};
  t.text = "a\nb";
  t.pixelSize = 20;
  AddText(b, f, t);
  ASSERT_EQ(b.quadCount(), 2);
  EXPECT_FLOAT_EQ(b.vertices[2].position.y, 70);  // top of the first line
  EXPECT_FLOAT_EQ(b.vertices[4].position.y, 30);  // bottom of the second
}

TEST(RenderText, MissingCharactersDrawTheStandInOrNothing) {
  engine::TextBlock t;
  t.rect = {0, 0, 100, 20};
  t.text = "a\xce\xa9";  // a, then an omega the face lacks
  t.pixelSize = 10;
  t.align = TextAlign::Left;
  UIBatch with;
  AddText(with, BoxFace(true), t);
  ASSERT_EQ(with.quadCount(), 2);
  // Vertex 3 of a quad is its top-left corner, here that of the second quad. Its coordinates are
  // those BoxFace gives to U+FFFD alone.
  EXPECT_TRUE(Near(with.vertices[4 + 3].uv, {0.5f, 0.5f}));  // the stand-in's top-left
  EXPECT_FLOAT_EQ(with.vertices[4].position.x, 10);
  UIBatch without;
  AddText(without, BoxFace(false), t);
  EXPECT_EQ(without.quadCount(), 1);
}

TEST(RenderText, OutlineWidthIsSetOnlyWhenTheOutlineShows) {
  const FontFace f = BoxFace();
  engine::TextBlock t;
  t.rect = {0, 0, 100, 20};
  t.text = "a";
  t.pixelSize = 40;
  // An outline with no alpha can't be seen, so the width passed in param has to be 0, whatever the
  // text size.
  t.outline = Color(0, 0, 0, 0);
  UIBatch none;
  AddText(none, f, t);
  EXPECT_EQ(none.vertices[0].param, 0);
  t.outline = Color(0, 0, 0, 0.8f);
  UIBatch shown;
  AddText(shown, f, t);
  EXPECT_GT(shown.vertices[0].param, 0);
  EXPECT_LE(shown.vertices[0].param, 0.45f);  // inside what the distance field holds
  // The outline colour travels in the vertices next to the width, so texts with different outlines
  // need no separate state.
  EXPECT_EQ(shown.vertices[0].outline, t.outline);
}

// Scenes: canvases, elements and graphics the way the game builds them.
class RenderUiScene : public testing::Test {
 protected:
  // At 540 by 960 one canvas unit is one pixel, so the tests can give sizes and expect the same
  // numbers in the quads. Those that need another scale set the screen size again.
  RenderUiScene() : h(e) { e.input().SetScreenSize(540, 960); }

  // Makes a canvas as a root object. The order is also put in its name, which tells the canvases
  // of one scene apart.
  engine::GameObject& CanvasObject(int sortingOrder) {
    auto& obj = e.scene().CreateObject("Canvas" + std::to_string(sortingOrder));
    obj.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return obj;
  }
  // Both anchors sit at the parent's bottom-left corner, so centre is measured from there and
  // sizeDelta is the full size. With the pivot in the middle, centre (100, 100) and size (50, 50)
  // give the rect from (75, 75) to (125, 125). After a change of pivot, centre is where the pivot
  // lies.
  engine::GameObject& Element(engine::GameObject& parent, Vec2 centre, Vec2 size) {
    auto& obj = e.scene().CreateObject("Element", &parent.transform());
    auto& rt = obj.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = centre;
    rt.sizeDelta = size;
    return obj;
  }
  // Takes the graphics from the event system as the scene stands now and sorts them into the two
  // batches. A test that builds more than once clears both batches in between.
  void Build() {
    std::vector<engine::Graphic*> graphics;
    e.eventSystem().CollectGraphics(graphics);
    engine::BuildUIBatches(graphics, {&face, &face}, behind, over);
  }

  // The order of these members matters: the headless platform is built on the engine, so e has to
  // be constructed before h and destroyed after it.
  engine::Engine e;
  engine::Headless h;
  FontFace face = BoxFace();
  UIBatch behind, over;
};

// A sprite with a slice border keeps its corners at the border's layout units on every screen.
TEST_F(RenderUiScene, SlicedSpriteCornersScaleWithTheCanvasNotWithTheElement) {
  // The border is 16 texels of the 64 in the picture, which gives the 0.25 in the coordinates
  // below, and 20 layout units on the screen.
  const engine::Sprite plate = std::make_shared<const engine::SpriteAsset>(
      "plate",
      [] {
        engine::Image img;
        img.width = img.height = 64;
        img.rgba.assign(64 * 64 * 4, 255);
        return img;
      },
      engine::SliceBorder{16, 20});
  for (int height : {960, 1920}) {
    SCOPED_TRACE(height);
    // The width follows at 9 to 16, so 960 gives the 540 of the fixture and 1920 gives 1080, the
    // same shape at twice the scale.
    e.input().SetScreenSize(height * 9 / 16, height);
    auto& canvas = CanvasObject(0);
    // The element's left edge is at 200 - 150 = 50 and its bottom at 300 - 50 = 250. On the larger
    // screen k is 2, so the corner is expected at (100, 500) with sides of 40.
    Element(canvas, {200, 300}, {300, 100}).AddComponent<engine::UIImage>().sprite = plate;
    behind.Clear();
    over.Clear();
    Build();
    // Three columns by three rows: four corners, four edges and the middle.
    ASSERT_EQ(over.quadCount(), 9);
    const float k = static_cast<float>(height) / 960;
    ExpectQuad(over, 0, {50 * k, 250 * k, 20 * k, 20 * k});
    EXPECT_TRUE(Near(over.vertices[2].uv, {0.25f, 0.75f}));
    // The canvas is destroyed and a frame is run before the next height, so that the next Build
    // counts the nine quads of the new plate alone.
    canvas.Destroy();
    e.Frame(0.01f);
  }
}

TEST_F(RenderUiScene, NegativeSortingOrderGoesBehindTheWorldTheRestOverIt) {
  auto& front = CanvasObject(0);
  auto& back = CanvasObject(-5);
  // Centred at (270, 480) with the size of the screen, this image covers it completely, as a
  // backdrop would.
  Element(back, {270, 480}, {540, 960}).AddComponent<engine::UIImage>();
  Element(front, {100, 100}, {50, 50}).AddComponent<engine::UIImage>();
  auto& label = Element(front, {300, 300}, {200, 50}).AddComponent<engine::Text>();
  label.text = "go";
  Build();
  ASSERT_EQ(behind.quadCount(), 1);
  ExpectQuad(behind, 0, {0, 0, 540, 960});
  ASSERT_EQ(over.quadCount(), 3);  // the image, then two letters
  ExpectQuad(over, 0, {75, 75, 50, 50});
  // Small enough to share one draw.
  ASSERT_EQ(over.runs.size(), 1u);
  // The image and both letters are small, so they share a run with mixed shading. The run keeps
  // the image's white texture, as the letters that follow don't replace it.
  EXPECT_EQ(over.runs[0].shade, engine::UIShade::Mixed);
  EXPECT_EQ(over.runs[0].texture, UITexture::White);
}

TEST_F(RenderUiScene, ElementsTurnWithTheirOwnAndTheirParentsRotationAboutEachPivot) {
  auto& canvas = CanvasObject(0);
  auto& arm = Element(canvas, {100, 100}, {40, 20});
  // The pivot is the middle of the left edge, so (100, 100) is now the shoulder and the arm
  // reaches from there to x 140. The rotation below turns about this point.
  arm.GetComponent<engine::RectTransform>()->pivot = {0, 0.5f};  // the shoulder
  arm.transform().setLocalEulerAngles({0, 0, 90});
  arm.AddComponent<engine::UIImage>();
  // A hand at the end of the arm, turned with it.
  auto& hand = Element(arm, {40, 10}, {10, 10});
  hand.AddComponent<engine::UIImage>();
  Build();
  ASSERT_EQ(over.quadCount(), 2);
  // The arm's rect is (100, 90)-(140, 110) with the shoulder at (100, 100); a quarter turn
  // counter-clockwise points it straight up.
  EXPECT_TRUE(Near(over.vertices[0].position, {110, 100}));
  // The corner (140, 90) is (40, -10) from the shoulder. A quarter turn makes that (10, 40), which
  // is (110, 140) on the screen.
  EXPECT_TRUE(Near(over.vertices[1].position, {110, 140}));
  EXPECT_TRUE(Near(over.vertices[2].position, {90, 140}));
  // The hand's centre (140, 100) goes to the arm's tip, above the shoulder.
  const Vec2 handCentre = (over.vertices[4].position + over.vertices[6].position) * 0.5f;
  // The hand has no rotation of its own. Its offset (40, 0) from the shoulder becomes (0, 40)
  // through the parent's turn alone.
  EXPECT_TRUE(Near(handCentre, {100, 140}));
}

TEST_F(RenderUiScene, FontSizeFollowsTheCanvasScale) {
  auto& canvas = CanvasObject(0);
  auto& label = Element(canvas, {135, 240}, {200, 100}).AddComponent<engine::Text>();
  label.text = "a";
  label.fontSize = 10;
  // Set after the label is made and before Build, so the scale has to be worked out from the
  // current screen and not from the one the element was created under.
  e.input().SetScreenSize(1080, 1920);  // twice the reference height: two pixels a unit
  Build();
  ASSERT_EQ(over.quadCount(), 1);
  // The box glyph is as high as the font size, 10 units, and at two pixels a unit that is 20.
  const float height = over.vertices[2].position.y - over.vertices[0].position.y;
  EXPECT_FLOAT_EQ(height, 20);
}

TEST_F(RenderUiScene, HiddenAndTransparentGraphicsAddNothing) {
  auto& canvas = CanvasObject(0);
  auto& hidden = Element(canvas, {100, 100}, {50, 50});
  hidden.AddComponent<engine::UIImage>();
  hidden.SetActive(false);
  // This one is active and has a size, so its alpha of zero is the only thing that keeps it out.
  Element(canvas, {100, 100}, {50, 50}).AddComponent<engine::UIImage>().color = Color(1, 1, 1, 0);
  auto& clearText = Element(canvas, {100, 100}, {50, 50}).AddComponent<engine::Text>();
  clearText.text = "x";
  clearText.color = Color(1, 1, 1, 0);
  // The outline has an alpha of its own, so it is cleared along with the text colour to leave
  // nothing of the label to see.
  clearText.outline = Color(0, 0, 0, 0);
  Build();
  EXPECT_EQ(over.quadCount(), 0);
}

}  // namespace
