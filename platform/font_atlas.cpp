// The distance fields are the slowest part of start-up, so the rasteriser is optimised even in
// debug builds and the glyphs are shared among a few threads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "platform/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr int kGap = 2;  // texels between glyphs, so filtering never reads a neighbour

struct Bitmap {
  char32_t c = 0;
  bool bold = false;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  int advance = 0;
  std::vector<std::uint8_t> texels;
  int x = 0, y = 0;  // place in the atlas
};

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1;
};

bool OpenFace(const std::string& path, float baseSize, Face& face, std::string& error) {
  if (!ReadFile(path, face.data)) {
    error = "cannot read font " + path;
    return false;
  }
  if (!stbtt_InitFont(&face.info, face.data.data(),
                      stbtt_GetFontOffsetForIndex(face.data.data(), 0))) {
    error = "not a TrueType font: " + path;
    return false;
  }
  face.scale = stbtt_ScaleForPixelHeight(&face.info, baseSize);
  return true;
}

void Rasterise(const Face& face, float spread, Bitmap& b) {
  const int glyph = stbtt_FindGlyphIndex(&face.info, static_cast<int>(b.c));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face.info, glyph, &advance, &bearing);
  b.advance = advance;
  const int padding = static_cast<int>(std::ceil(spread));
  const float perPixel = 128.0f / spread;  // 128 on the outline, 0 at `spread` outside
  unsigned char* sdf = stbtt_GetGlyphSDF(&face.info, face.scale, glyph, padding, 128, perPixel,
                                         &b.w, &b.h, &b.xoff, &b.yoff);
  if (!sdf) {
    b.w = b.h = 0;
    return;
  }
  b.texels.assign(sdf, sdf + static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h));
  stbtt_FreeSDF(sdf, nullptr);
}

void FaceMetrics(const Face& face, float baseSize, float spread, FontFace& out) {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
  out.baseSize = baseSize;
  out.spread = spread;
  out.ascent = static_cast<float>(ascent) * face.scale;
  out.descent = static_cast<float>(descent) * face.scale;
  out.lineGap = static_cast<float>(gap) * face.scale;
}

// Rows of glyphs, tallest first, in an atlas `width` texels wide; returns the height used.
int PackShelves(std::vector<Bitmap*>& order, int width) {
  std::stable_sort(order.begin(), order.end(),
                   [](const Bitmap* a, const Bitmap* b) { return a->h > b->h; });
  int x = kGap, y = kGap, rowHeight = 0;
  for (Bitmap* b : order) {
    if (b->w == 0) continue;
    if (x + b->w + kGap > width) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    b->x = x;
    b->y = y;
    x += b->w + kGap;
    rowHeight = std::max(rowHeight, b->h);
  }
  return y + rowHeight + kGap;
}

}  // namespace

std::vector<char32_t> LatinCharacters() {
  std::vector<char32_t> out;
  for (char32_t c = 0x20; c <= 0x7e; ++c) out.push_back(c);
  for (char32_t c = 0xa0; c <= 0xff; ++c) out.push_back(c);
  // Dashes, curly quotes, bullet, ellipsis, euro and trade mark, which texts often carry.
  for (char32_t c :
       {0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2026, 0x20ac, 0x2122})
    out.push_back(c);
  out.push_back(0xfffd);  // stands in for anything else
  return out;
}

bool BuildFontAtlas(const std::string& regularPath, const std::string& boldPath, float baseSize,
                    const std::vector<char32_t>& characters, FontAtlas& out, std::string& error) {
  Face faces[2];
  if (!OpenFace(regularPath, baseSize, faces[0], error)) return false;
  if (!OpenFace(boldPath, baseSize, faces[1], error)) return false;
  const float spread = std::max(2.0f, baseSize / 8);

  std::vector<Bitmap> bitmaps;
  bitmaps.reserve(characters.size() * 2);
  for (int f = 0; f < 2; ++f)
    for (char32_t c : characters) {
      if (!stbtt_FindGlyphIndex(&faces[f].info, static_cast<int>(c)) && c != ' ') continue;
      Bitmap b;
      b.c = c;
      b.bold = f == 1;
      bitmaps.push_back(std::move(b));
    }

  auto work = [&](std::size_t first, std::size_t step) {
    for (std::size_t i = first; i < bitmaps.size(); i += step)
      Rasterise(faces[bitmaps[i].bold ? 1 : 0], spread, bitmaps[i]);
  };
#ifdef __EMSCRIPTEN__
  work(0, 1);
#else
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work, t, workers);
  work(0, workers);
  for (auto& t : threads) t.join();
#endif

  std::vector<Bitmap*> order;
  for (auto& b : bitmaps) order.push_back(&b);
  out.width = baseSize > 48 ? 1024 : 512;
  out.height = PackShelves(order, out.width);
  out.texels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);

  FaceMetrics(faces[0], baseSize, spread, out.regular);
  FaceMetrics(faces[1], baseSize, spread, out.bold);
  out.regular.glyphs.clear();
  out.bold.glyphs.clear();
  const float w = static_cast<float>(out.width), h = static_cast<float>(out.height);
  for (const Bitmap& b : bitmaps) {
    const Face& face = faces[b.bold ? 1 : 0];
    Glyph g;
    g.advance = static_cast<float>(b.advance) * face.scale;
    if (b.w > 0) {
      for (int row = 0; row < b.h; ++row)
        std::copy_n(&b.texels[static_cast<std::size_t>(row * b.w)], b.w,
                    &out.texels[static_cast<std::size_t>((b.y + row) * out.width + b.x)]);
      g.low = Vec2(static_cast<float>(b.xoff), -static_cast<float>(b.yoff + b.h));
      g.high = Vec2(static_cast<float>(b.xoff + b.w), -static_cast<float>(b.yoff));
      g.uvTopLeft = Vec2(static_cast<float>(b.x) / w, static_cast<float>(b.y) / h);
      g.uvBottomRight = Vec2(static_cast<float>(b.x + b.w) / w, static_cast<float>(b.y + b.h) / h);
    }
    (b.bold ? out.bold : out.regular).glyphs[b.c] = g;
  }
  return true;
}

}  // namespace engine
