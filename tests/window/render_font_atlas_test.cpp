// The font atlas rasterised from Debian's DejaVu faces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_atlas.h"

namespace {

// Both paths are fixed, so the suite needs these font files on the machine. If either can't be
// read, the build in SetUpTestSuite reports failure and the tests of the fixture stop at their
// first check with its message.
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One atlas is shared by the whole suite through static members. The tests only read it, so they
// can run in any order. Its build result is kept in ok_ and error_, and each test asserts ok_
// before touching the atlas, because a failed build leaves nothing worth measuring.
class RenderFontAtlas : public testing::Test {
 protected:
  // Built once for the suite: rasterising is the slow part.
  static void SetUpTestSuite() {
    atlas_ = std::make_unique<engine::FontAtlas>();
    ok_ = engine::BuildFontAtlas(kRegular, kBold, 32, engine::LatinCharacters(), *atlas_, error_);
  }
  // Frees the atlas when the last test of the suite is done instead of at program exit. The flag
  // and the message stay as they were.
  static void TearDownTestSuite() { atlas_.reset(); }
  static inline std::unique_ptr<engine::FontAtlas> atlas_;
  static inline bool ok_ = false;
  static inline std::string error_;
};

TEST_F(RenderFontAtlas, BothFacesHoldEveryCharacterTheGameWrites) {
  ASSERT_TRUE(ok_) << error_;
  // A character must be in both faces, since a text may be drawn in either. ASSERT_NE stops the
  // test at a missing glyph, before the pointer is read.
  for (const engine::FontFace* face : {&atlas_->regular, &atlas_->bold}) {
    for (char32_t c : engine::LatinCharacters()) {
      SCOPED_TRACE(static_cast<unsigned>(c));
      const engine::Glyph* g = face->Find(c);
      ASSERT_NE(g, nullptr);
      EXPECT_GT(g->advance, 0);
      // Spaces (plain and no-break) have nothing to draw; everything else has a quad.
      EXPECT_EQ(g->hasQuad(), c != U' ' && c != 0xa0);
    }
    // Heights are measured upwards from the baseline, so the ascent is positive and the descent
    // negative.
    EXPECT_GT(face->ascent, 0);
    EXPECT_LT(face->descent, 0);
  }
  // Bold letters are wider, so a W of equal advance in both would mean that one face had been used
  // twice.
  EXPECT_GT(atlas_->bold.Find(U'W')->advance, atlas_->regular.Find(U'W')->advance);
}

// Texel boxes of every glyph: inside the atlas and apart from each other.
TEST_F(RenderFontAtlas, GlyphsArePackedWithoutOverlap) {
  ASSERT_TRUE(ok_) << error_;
  struct Box {
    int x0, y0, x1, y1;
  };
  // Boxes of both faces go into one list because both are packed into the same texture, so a
  // regular glyph must not touch a bold one either.
  std::vector<Box> boxes;
  const float w = static_cast<float>(atlas_->width), h = static_cast<float>(atlas_->height);
  for (const engine::FontFace* face : {&atlas_->regular, &atlas_->bold})
    for (const auto& [c, g] : face->glyphs) {
      if (!g.hasQuad()) continue;
      // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives back texel
      // edges. Adding one half before the cast rounds to the nearest edge: 36.9999 becomes 37
      // where a bare cast would give 36.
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
  // Starting j after i compares each pair once and never a box with itself.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      // The right and bottom edges are exclusive, so neighbours may touch: a box ending at x 10
      // and one starting at x 10 are apart.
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
  // Reads the texel under a texture coordinate, rows stored one after another. A coordinate of
  // exactly 1 would land one past the last column or row, so only the middle and the top-left
  // corner are looked up.
  auto texel = [&](float u, float v) {
    const int x = static_cast<int>(u * w), y = static_cast<int>(v * h);
    return atlas_->texels[static_cast<std::size_t>(y * atlas_->width + x)];
  };
  const engine::Vec2 mid = (bar->uvTopLeft + bar->uvBottomRight) * 0.5f;
  EXPECT_GT(texel(mid.x, mid.y), 160);
  // The quad is larger than the letter by a margin for the distance field, so its corner lies well
  // outside the ink. The limits 40 and 160 stand clear of the halfway value on both sides.
  EXPECT_LT(texel(bar->uvTopLeft.x, bar->uvTopLeft.y), 40);
  // The letter stands on the baseline, reaching up near the ascent.
  EXPECT_LT(bar->low.y, 0);
  EXPECT_GT(bar->high.y, atlas_->bold.ascent * 0.6f);
}

// The browser's atlas is baked to a file and loaded back: it must come back texel for texel.
TEST_F(RenderFontAtlas, SavedAtlasLoadsBackTheSame) {
  ASSERT_TRUE(ok_) << error_;
  // The process id keeps test programs running at the same time from writing over each other's
  // file.
  const std::string file =
      testing::TempDir() + "/horde-text-" + std::to_string(::getpid()) + ".atlas";
  std::string error;
  ASSERT_TRUE(engine::SaveFontAtlas(*atlas_, file, error)) << error;
  engine::FontAtlas loaded;
  ASSERT_TRUE(engine::LoadFontAtlas(file, loaded, error)) << error;
  // The loaded atlas is in memory by now, so the file can go before the checks, where a failing
  // ASSERT would return early and leave it behind.
  std::remove(file.c_str());
  EXPECT_EQ(loaded.width, atlas_->width);
  EXPECT_EQ(loaded.height, atlas_->height);
  EXPECT_TRUE(loaded.texels == atlas_->texels);
  const std::pair<const engine::FontFace*, const engine::FontFace*> faces[] = {
      {&atlas_->regular, &loaded.regular}, {&atlas_->bold, &loaded.bold}};
  // Floats are compared exactly here and below, so the file format has to keep every bit of them
  // and may not round.
  for (const auto& [want, got] : faces) {
    EXPECT_EQ(got->baseSize, want->baseSize);
    EXPECT_EQ(got->ascent, want->ascent);
    EXPECT_EQ(got->descent, want->descent);
    EXPECT_EQ(got->lineGap, want->lineGap);
    EXPECT_EQ(got->spread, want->spread);
    // Equal counts, together with finding each wanted character below, prove that the loaded face
    // has no extra glyphs.
    ASSERT_EQ(got->glyphs.size(), want->glyphs.size());
    for (const auto& [c, g] : want->glyphs) {
      SCOPED_TRACE(static_cast<unsigned>(c));
      const engine::Glyph* back = got->Find(c);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->advance, g.advance);
      EXPECT_EQ(back->low, g.low);
      EXPECT_EQ(back->high, g.high);
      EXPECT_EQ(back->uvTopLeft, g.uvTopLeft);
      EXPECT_EQ(back->uvBottomRight, g.uvBottomRight);
    }
  }
}

// A damaged atlas file is refused with its name, and what the caller held is kept.
TEST_F(RenderFontAtlas, DamagedAtlasFileIsRefused) {
  ASSERT_TRUE(ok_) << error_;
  const std::string file =
      testing::TempDir() + "/horde-damaged-" + std::to_string(::getpid()) + ".atlas";
  std::string error;
  ASSERT_TRUE(engine::SaveFontAtlas(*atlas_, file, error)) << error;
  std::string whole;
  {
    std::ifstream in(file, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string foreign = whole;
  foreign[0] = 'X';
  std::string huge = whole;
  // All four bytes are set alike, so the number read is the same in either byte order: -1 if
  // signed, 4294967295 if not.
  huge[8] = huge[9] = huge[10] = huge[11] = '\xff';  // the width
  const Case cases[] = {
      {"empty", ""},
      {"only the magic", whole.substr(0, 8)},
      {"cut in the glyphs", whole.substr(0, 200)},
      {"one texel short", whole.substr(0, whole.size() - 1)},
      {"one byte too many", whole + "x"},
      {"another format", foreign},
      {"an absurd width", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner block closes the stream, so the damaged bytes are on disk before the load below
      // opens the file.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    engine::FontAtlas kept;
    kept.width = 7;
    // Every case uses the same path, so a message left from the case before would satisfy the
    // search for the file name.
    error.clear();
    EXPECT_FALSE(engine::LoadFontAtlas(file, kept, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_EQ(kept.width, 7);
  }
  std::remove(file.c_str());
}

// The browser build draws only these; a catalogue text outside them would show U+FFFD there.
TEST(RenderFontFiles, CatalogueTextsNeedOnlyTheBrowsersCharacters) {
  const auto kept = engine::AsciiCharacters();
  for (const auto& entry : std::filesystem::directory_iterator(HORDE_ASSETS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that can't be opened also reads as empty, so this keeps it from passing without a
    // byte looked at.
    ASSERT_FALSE(text.empty()) << entry.path();
    // The bytes must be unsigned: where char is signed, a byte of 0x80 or more would be negative
    // and pass the comparison.
    for (unsigned char c : text)
      EXPECT_TRUE(c < 0x80) << entry.path() << " holds a byte outside ASCII: " << int{c};
  }
  // The tilde, 0x7e, is the last printable ASCII character, so finding it checks the upper end of
  // the set. The replacement character must be there as well, as it is what gets drawn for a
  // missing one.
  EXPECT_NE(std::find(kept.begin(), kept.end(), U'~'), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), char32_t{0xfffd}), kept.end());
}

TEST(RenderFontFiles, MissingFileFailsNamingIt) {
  engine::FontAtlas atlas;
  std::string error;
  EXPECT_FALSE(engine::BuildFontAtlas("/nowhere/Regular.ttf", kBold, 32, {U'a'}, atlas, error));
  EXPECT_NE(error.find("/nowhere/Regular.ttf"), std::string::npos) << error;
}

}  // namespace
