// The font atlas rasterised from Debian's DejaVu faces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/font_atlas.h"

namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class RenderFontAtlas : public testing::Test {
 protected:
  // Built once for the suite: rasterising is the slow part.
  static void SetUpTestSuite() {
    atlas_ = std::make_unique<engine::FontAtlas>();
    ok_ = engine::BuildFontAtlas(kRegular, kBold, 32, engine::LatinCharacters(), *atlas_, error_);
  }
  static void TearDownTestSuite() { atlas_.reset(); }
  static inline std::unique_ptr<engine::FontAtlas> atlas_;
  static inline bool ok_ = false;
  static inline std::string error_;
};

TEST_F(RenderFontAtlas, BothFacesHoldEveryCharacterTheGameWrites) {
  ASSERT_TRUE(ok_) << error_;
  for (const engine::FontFace* face : {&atlas_->regular, &atlas_->bold}) {
    for (char32_t c : engine::LatinCharacters()) {
      SCOPED_TRACE(static_cast<unsigned>(c));
      const engine::Glyph* g = face->Find(c);
      ASSERT_NE(g, nullptr);
      EXPECT_GT(g->advance, 0);
      // Spaces (plain and no-break) have nothing to draw; everything else has a quad.
      EXPECT_EQ(g->hasQuad(), c != U' ' && c != 0xa0);
    }
    EXPECT_GT(face->ascent, 0);
    EXPECT_LT(face->descent, 0);
  }
  EXPECT_GT(atlas_->bold.Find(U'W')->advance, atlas_->regular.Find(U'W')->advance);
}

// Texel boxes of every glyph: inside the atlas and apart from each other.
TEST_F(RenderFontAtlas, GlyphsArePackedWithoutOverlap) {
  ASSERT_TRUE(ok_) << error_;
  struct Box {
    int x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  const float w = static_cast<float>(atlas_->width), h = static_cast<float>(atlas_->height);
  for (const engine::FontFace* face : {&atlas_->regular, &atlas_->bold})
    for (const auto& [c, g] : face->glyphs) {
      if (!g.hasQuad()) continue;
      Box b{static_cast<int>(g.uvTopLeft.x * w + 0.5f), static_cast<int>(g.uvTopLeft.y * h + 0.5f),
            static_cast<int>(g.uvBottomRight.x * w + 0.5f),
            static_cast<int>(g.uvBottomRight.y * h + 0.5f)};
      ASSERT_GE(b.x0, 0);
      ASSERT_GE(b.y0, 0);
      ASSERT_LE(b.x1, atlas_->width);
      ASSERT_LE(b.y1, atlas_->height);
      // The quad is as big as its texels, at the base size.
      EXPECT_NEAR(g.high.x - g.low.x, static_cast<float>(b.x1 - b.x0), 0.01f);
      EXPECT_NEAR(g.high.y - g.low.y, static_cast<float>(b.y1 - b.y0), 0.01f);
      boxes.push_back(b);
    }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
      ASSERT_TRUE(apart) << "glyph boxes " << i << " and " << j << " overlap";
    }
}

// The text shader reads values above one half as inside a letter.
TEST_F(RenderFontAtlas, DistanceFieldIsHighInsideAndLowOutside) {
  ASSERT_TRUE(ok_) << error_;
  const engine::Glyph* bar = atlas_->bold.Find(U'I');
  ASSERT_NE(bar, nullptr);
  const float w = static_cast<float>(atlas_->width), h = static_cast<float>(atlas_->height);
  auto texel = [&](float u, float v) {
    const int x = static_cast<int>(u * w), y = static_cast<int>(v * h);
    return atlas_->texels[static_cast<std::size_t>(y * atlas_->width + x)];
  };
  const engine::Vec2 mid = (bar->uvTopLeft + bar->uvBottomRight) * 0.5f;
  EXPECT_GT(texel(mid.x, mid.y), 160);
  EXPECT_LT(texel(bar->uvTopLeft.x, bar->uvTopLeft.y), 40);
  // The letter stands on the baseline, reaching up near the ascent.
  EXPECT_LT(bar->low.y, 0);
  EXPECT_GT(bar->high.y, atlas_->bold.ascent * 0.6f);
}

TEST(RenderFontFiles, MissingFileFailsNamingIt) {
  engine::FontAtlas atlas;
  std::string error;
  EXPECT_FALSE(engine::BuildFontAtlas("/nowhere/Regular.ttf", kBold, 32, {U'a'}, atlas, error));
  EXPECT_NE(error.find("/nowhere/Regular.ttf"), std::string::npos) << error;
}

}  // namespace
