// The text font: glyphs of two faces (regular and bold) rasterised once at start-up into one
// signed-distance atlas, so text stays sharp at any size and can carry an outline.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace engine {

// The pixel height glyphs are drawn at, for atlases built at start-up and baked alike.
inline constexpr float kTextBaseSize = 64;

struct Glyph {
  float advance = 0;  // pen movement, pixels at the base size
  // Quad corners relative to the pen on the baseline, y up, pixels at the base size.
  Vec2 low{0, 0};
  Vec2 high{0, 0};
  // Atlas coordinates of the quad's top-left and bottom-right corners (rows from the top).
  Vec2 uvTopLeft{0, 0};
  Vec2 uvBottomRight{0, 0};
  bool hasQuad() const { return high.x > low.x && high.y > low.y; }
};

struct FontFace {
  float baseSize = 64;  // pixel height the glyphs were drawn at
  float ascent = 0;     // above the baseline, base pixels
  float descent = 0;    // below the baseline (negative), base pixels
  float lineGap = 0;
  // How far the distance field spreads beyond the outline, base pixels: texel value 0.5 is the
  // outline and the value falls by 0.5 over this distance.
  float spread = 8;
  std::unordered_map<char32_t, Glyph> glyphs;

  const Glyph* Find(char32_t c) const {
    auto it = glyphs.find(c);
    return it == glyphs.end() ? nullptr : &it->second;
  }
  float lineHeight() const { return ascent - descent + lineGap; }
};

struct FontAtlas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> texels;  // one distance byte a texel, rows from the top
  FontFace regular;
  FontFace bold;
};

// The characters the game writes: printable ASCII, Latin-1 and common typographic punctuation,
// and U+FFFD for anything else.
std::vector<char32_t> LatinCharacters();
// What the game's own texts use: printable ASCII, and U+FFFD for anything else. The browser's
// atlas holds only these, baked when the page is built, so a phone downloads no font.
std::vector<char32_t> AsciiCharacters();

// Rasterises both faces from TrueType files into `out`. On failure returns false with a message
// naming the file.
bool BuildFontAtlas(const std::string& regularPath, const std::string& boldPath, float baseSize,
                    const std::vector<char32_t>& characters, FontAtlas& out, std::string& error);

// A built atlas as one file (texels and glyph metrics) and back. Loading checks the file
// throughout; a short, damaged or foreign file is an error naming it, and `out` is untouched.
bool SaveFontAtlas(const FontAtlas& atlas, const std::string& path, std::string& error);
bool LoadFontAtlas(const std::string& path, FontAtlas& out, std::string& error);

}  // namespace engine
