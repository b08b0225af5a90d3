// The distance fields are the slowest part of start-up, so the rasteriser is optimised even in
// debug builds and the glyphs are shared among a few threads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "platform/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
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

// One glyph on its way into the atlas. Rasterise fills the size, offsets, texels and the advance,
// which stays in font units until BuildFontAtlas scales it; PackShelves then sets the place. A
// glyph with no outline, such as the space, has w at 0 and takes no room, but its advance still
// counts.
struct Bitmap {
  char32_t c = 0;
  bool bold = false;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  int advance = 0;
  std::vector<std::uint8_t> texels;
  int x = 0, y = 0;  // place in the atlas
};

// Opens at the end so that tellg gives the size. An empty file counts as a failure, and so does a
// short read, after which `out` may hold part of the data.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  // In one read: a character at a time cost a phone's browser tens of ms for the atlas.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size <= 0) return false;
  out.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// `info` points into `data` instead of copying it, so the bytes must stay in place and unchanged
// for as long as the face is used.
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
  // Chosen so that ascent to descent spans baseSize texels: a font with 2048 units between them at
  // size 64 gets 64 / 2048 = 0.03125.
  face.scale = stbtt_ScaleForPixelHeight(&face.info, baseSize);
  return true;
}

// Reads the face and writes only to `b`, which lets several threads work on different bitmaps of
// one face.
void Rasterise(const Face& face, float spread, Bitmap& b) {
  const int glyph = stbtt_FindGlyphIndex(&face.info, static_cast<int>(b.c));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face.info, glyph, &advance, &bearing);
  b.advance = advance;
  // Rounded up so the field has room to fall to 0 before the bitmap ends. With a spread of 8 the
  // value changes by 16 a texel: 4 texels outside the outline reads 64, 4 inside reads 192.
  const int padding = static_cast<int>(std::ceil(spread));
  const float perPixel = 128.0f / spread;  // 128 on the outline, 0 at `spread` outside
  unsigned char* sdf = stbtt_GetGlyphSDF(&face.info, face.scale, glyph, padding, 128, perPixel,
                                         &b.w, &b.h, &b.xoff, &b.yoff);
  // There is no field for a glyph without an outline. Its advance is already stored, and w at 0
  // tells the later steps to skip its texels.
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
  // Similar heights share a row, which wastes little space, and the stable sort gives the same
  // layout for the same input.
  std::stable_sort(order.begin(), order.end(),
                   [](const Bitmap* a, const Bitmap* b) { return a->h > b->h; });
  int x = kGap, y = kGap, rowHeight = 0;
  for (Bitmap* b : order) {
    if (b->w == 0) continue;
    // The gap to the right counts too. In a width of 512 with x at 480, a glyph 30 wide just fits
    // (480 + 30 + 2 = 512), while one of 31 starts a new row.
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

// The atlas file: a magic line, the size, each face's metrics and glyphs by code point, then the
// texels. Numbers are little-endian 32-bit words, as on every machine the game runs on.
constexpr char kAtlasMagic[8] = {'H', 'R', 'F', 'O', 'N', 'T', '1', '\n'};
// Both limits are checked on loading, so a damaged size or count is refused before it is used.
constexpr std::uint32_t kMaxAtlasSide = 8192;
constexpr std::uint32_t kMaxGlyphs = 1 << 16;

class Writer {
 public:
  void Word(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  void Float(float f) {
    std::uint32_t v = 0;
    // Copies the bits as they are, so a float reads back exactly; a cast would convert its value.
    std::memcpy(&v, &f, 4);
    Word(v);
  }
  std::string bytes;
};

// Walks the bytes from front to back. A read that asks for more than is left returns false and
// does not move. The vector must outlive the reader and the pointers Bytes hands out, as neither
// owns the data.
class Reader {
 public:
  explicit Reader(const std::vector<unsigned char>& data) : data_(data) {}
  bool Word(std::uint32_t& v) {
    if (data_.size() - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[at_ + i]) << (8 * i);
    at_ += 4;
    return true;
  }
  bool Float(float& f) {
    std::uint32_t v = 0;
    if (!Word(v)) return false;
    std::memcpy(&f, &v, 4);
    // Infinity and not-a-number count as damage, so callers can compare the values they get
    // without further checks.
    return std::isfinite(f);
  }
  bool Bytes(std::size_t n, const unsigned char*& out) {
    // at_ never passes the end, so the subtraction cannot wrap, while at_ + n could for a very
    // large n.
    if (data_.size() - at_ < n) return false;
    out = data_.data() + at_;
    at_ += n;
    return true;
  }
  bool done() const { return at_ == data_.size(); }

 private:
  const std::vector<unsigned char>& data_;
  std::size_t at_ = 0;
};

// The order of the fields here is the format, and ReadFace must follow it step by step. A face
// takes 24 bytes plus 40 for each glyph: a code point and nine floats.
void WriteFace(const FontFace& face, Writer& w) {
  for (float f : {face.baseSize, face.ascent, face.descent, face.lineGap, face.spread}) w.Float(f);
  std::vector<char32_t> order;
  for (const auto& [c, g] : face.glyphs) order.push_back(c);
  // Sorted so that the same face gives the same bytes, whatever order the glyph map is walked in.
  std::sort(order.begin(), order.end());
  w.Word(static_cast<std::uint32_t>(order.size()));
  for (char32_t c : order) {
    const Glyph& g = face.glyphs.at(c);
    w.Word(static_cast<std::uint32_t>(c));
    for (float f : {g.advance, g.low.x, g.low.y, g.high.x, g.high.y, g.uvTopLeft.x, g.uvTopLeft.y,
                    g.uvBottomRight.x, g.uvBottomRight.y})
      w.Float(f);
  }
}

// Fills the face as it goes, so after a failure it holds part of the data; LoadFontAtlas therefore
// reads into an atlas of its own. A code point listed twice keeps its last glyph.
bool ReadFace(Reader& r, FontFace& face) {
  for (float* f : {&face.baseSize, &face.ascent, &face.descent, &face.lineGap, &face.spread})
    if (!r.Float(*f)) return false;
  std::uint32_t count = 0;
  if (!r.Word(count) || count > kMaxGlyphs) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t c = 0;
    Glyph g;
    if (!r.Word(c)) return false;
    for (float* f : {&g.advance, &g.low.x, &g.low.y, &g.high.x, &g.high.y, &g.uvTopLeft.x,
                     &g.uvTopLeft.y, &g.uvBottomRight.x, &g.uvBottomRight.y})
      if (!r.Float(*f)) return false;
    for (float uv : {g.uvTopLeft.x, g.uvTopLeft.y, g.uvBottomRight.x, g.uvBottomRight.y})
      if (uv < 0 || uv > 1) return false;
    face.glyphs[static_cast<char32_t>(c)] = g;
  }
  return true;
}

}  // namespace

// The 95 characters from space to tilde, plus the replacement character.
std::vector<char32_t> AsciiCharacters() {
  std::vector<char32_t> out;
  for (char32_t c = 0x20; c <= 0x7e; ++c) out.push_back(c);
  out.push_back(0xfffd);
  return out;
}

bool SaveFontAtlas(const FontAtlas& atlas, const std::string& path, std::string& error) {
  Writer w;
  w.bytes.assign(kAtlasMagic, sizeof kAtlasMagic);
  w.Word(static_cast<std::uint32_t>(atlas.width));
  w.Word(static_cast<std::uint32_t>(atlas.height));
  WriteFace(atlas.regular, w);
  WriteFace(atlas.bold, w);
  w.bytes.append(atlas.texels.begin(), atlas.texels.end());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(w.bytes.data(), static_cast<std::streamsize>(w.bytes.size()));
  // Closing flushes what is still buffered, so the one test below covers opening, writing and
  // flushing.
  out.close();
  if (!out) {
    error = "cannot write font atlas " + path;
    return false;
  }
  return true;
}

bool LoadFontAtlas(const std::string& path, FontAtlas& out, std::string& error) {
  std::vector<unsigned char> data;
  if (!ReadFile(path, data)) {
    error = "cannot read font atlas " + path;
    return false;
  }
  Reader r(data);
  FontAtlas atlas;
  const unsigned char* magic = nullptr;
  std::uint32_t width = 0, height = 0;
  const unsigned char* texels = nullptr;
  // The checks run in file order and stop at the first failure, so both sides are known to be in
  // range before they are multiplied. done() refuses a file with bytes left over.
  const bool ok = r.Bytes(sizeof kAtlasMagic, magic) &&
                  std::memcmp(magic, kAtlasMagic, sizeof kAtlasMagic) == 0 && r.Word(width) &&
                  r.Word(height) && width > 0 && height > 0 && width <= kMaxAtlasSide &&
                  height <= kMaxAtlasSide && ReadFace(r, atlas.regular) &&
                  ReadFace(r, atlas.bold) &&
                  r.Bytes(static_cast<std::size_t>(width) * height, texels) && r.done();
  if (!ok) {
    error = "not a whole font atlas: " + path;
    return false;
  }
  atlas.width = static_cast<int>(width);
  atlas.height = static_cast<int>(height);
  atlas.texels.assign(texels, texels + static_cast<std::size_t>(width) * height);
  // Replaced only once everything has been read, so a failed load leaves the caller's atlas as it
  // was.
  out = std::move(atlas);
  return true;
}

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

// Opens both fonts, rasterises every glyph, packs the bitmaps, then copies them into place and
// works out the metrics. The order matters: packing needs the sizes, and the texture coordinates
// need the final height. If a font fails to open, `out` is untouched.
bool BuildFontAtlas(const std::string& regularPath, const std::string& boldPath, float baseSize,
                    const std::vector<char32_t>& characters, FontAtlas& out, std::string& error) {
  Face faces[2];
  if (!OpenFace(regularPath, baseSize, faces[0], error)) return false;
  if (!OpenFace(boldPath, baseSize, faces[1], error)) return false;
  // An eighth of the size but at least 2 texels: 8 at size 64, and 2 at size 10, where an eighth
  // is only 1.25.
  const float spread = std::max(2.0f, baseSize / 8);

  std::vector<Bitmap> bitmaps;
  bitmaps.reserve(characters.size() * 2);
  for (int f = 0; f < 2; ++f)
    for (char32_t c : characters) {
      // Index 0 means the font lacks the character, which is then left out of that face. The space
      // is kept regardless, for its advance.
      if (!stbtt_FindGlyphIndex(&faces[f].info, static_cast<int>(c)) && c != ' ') continue;
      Bitmap b;
      b.c = c;
      b.bold = f == 1;
      bitmaps.push_back(std::move(b));
    }

  // Each worker takes every step-th bitmap from its own start: with 8 workers, number 1 does 1, 9,
  // 17 and so on. No bitmap is shared and the vector does not grow meanwhile, so no lock is
  // needed.
  auto work = [&](std::size_t first, std::size_t step) {
    for (std::size_t i = first; i < bitmaps.size(); i += step)
      Rasterise(faces[bitmaps[i].bold ? 1 : 0], spread, bitmaps[i]);
  };
#ifdef __EMSCRIPTEN__
  work(0, 1);
#else
  // hardware_concurrency may answer 0 when it does not know; the clamp makes that 1, and this
  // thread then does all the work as worker 0.
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work, t, workers);
  work(0, workers);
  for (auto& t : threads) t.join();
#endif

  std::vector<Bitmap*> order;
  // These pointers lead into `bitmaps`, which must not grow or be reordered from here on.
  for (auto& b : bitmaps) order.push_back(&b);
  out.width = baseSize > 48 ? 1024 : 512;
  out.height = PackShelves(order, out.width);
  // Zero is also the field's value far outside an outline, so the gaps read as empty.
  out.texels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);

  FaceMetrics(faces[0], baseSize, spread, out.regular);
  FaceMetrics(faces[1], baseSize, spread, out.bold);
  // The caller may pass an atlas built before, whose old glyphs would point at places that now
  // hold something else.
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
      // The bitmap's offsets count downwards from the baseline and the glyph's corners upwards,
      // hence the signs. With yoff at -40 and h at 50, low.y is -10 and high.y is 40. The box
      // includes the padding around the outline.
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
