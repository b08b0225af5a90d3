/*
 * Turns interface graphics into textured quads, in the order they are given, and groups
 * neighbouring quads into runs that one draw can serve. BuildUIBatches picks a batch by canvas,
 * gathers each graphic's pixel rectangle, rotation and style, and passes them to AddImage or
 * AddText. Those compute the corners and hand them to UIBatch::AddQuad, which alone decides
 * whether a quad extends the last run or opens a new one. Text passes through UTF-8 decoding and
 * line breaking first, with the same glyph lookup used for measuring and for drawing, so that
 * alignment matches what appears.
 */
#include "platform/ui_batch.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xfffd;

Vec2 Apply(const Placement2D& m, Vec2 p) { return Vec2(m * glm::vec3(p, 1)); }

const Glyph* GlyphOrStandIn(const FontFace& face, char32_t c) {
  if (const Glyph* g = face.Find(c)) return g;
  return face.Find(kReplacement);
}

float Advance(const FontFace& face, char32_t c, float scale) {
  const Glyph* g = GlyphOrStandIn(face, c);
  return g ? g->advance * scale : 0;
}

float Width(const FontFace& face, std::u32string_view s, float scale) {
  float w = 0;
  for (char32_t c : s) w += Advance(face, c, scale);
  return w;
}

// Rotation of an element about the screen's z axis, degrees counter-clockwise.
float ScreenAngle(const Quat& q) {
  // Turns the x axis and measures where it lands: a quarter turn takes (1, 0, 0) to (0, 1, 0), and
  // atan2(1, 0) gives 90 degrees.
  const Vec3 x = q * Vec3(1, 0, 0);
  return glm::degrees(std::atan2(x.y, x.x));
}

Canvas* OutermostCanvas(GameObject& obj) {
  Canvas* found = nullptr;
  // Walks on to the root and overwrites the result at each canvas met, so the last one kept is the
  // outermost.
  for (Transform* t = &obj.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

// The rotations of the element and of its parents below the canvas, each about its pivot.
Placement2D PlacementOf(GameObject& obj) {
  Placement2D m(1);
  for (Transform* t = &obj.transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (o.GetComponent<Canvas>()) break;
    const float angle = ScreenAngle(t->localRotation);
    if (std::abs(angle) < 1e-3f) continue;
    const auto* rt = o.GetComponent<RectTransform>();
    if (!rt) continue;
    const Rect r = rt->screenRect();
    // The rectangle leaves rotation out, so the pivot is in unrotated screen space. Multiplying
    // the parent's rotation on the left applies it after the child's, which carries the already
    // turned child round the parent's pivot.
    m = RotationAbout(Vec2(r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y), angle) * m;
  }
  return m;
}

// Nine quads: fixed corners, edges stretched one way, the middle both ways.
void AddSliced(UIBatch& batch, const ImageQuad& image, const Rect& r, UITexture texture,
               const Sprite& sprite) {
  // Halving the sides keeps opposite corners from overlapping. With 20-pixel corners, a 30 by 100
  // rectangle gets 15-pixel ones; the two middle x values then coincide and the loop below skips
  // that column.
  const float corner = std::min({image.cornerPixels, r.width / 2, r.height / 2});
  const float xs[4] = {r.x, r.x + corner, r.x + r.width - corner, r.x + r.width};
  const float ys[4] = {r.y, r.y + corner, r.y + r.height - corner, r.y + r.height};
  const float us[4] = {0, image.cornerUv.x, 1 - image.cornerUv.x, 1};
  const float vs[4] = {1, 1 - image.cornerUv.y, image.cornerUv.y, 0};  // v runs down the picture
  auto cornerAt = [&](int i, int j) {
    UIVertex vert;
    vert.position = Apply(image.placement, Vec2(xs[i], ys[j]));
    vert.uv = Vec2(us[i], vs[j]);
    vert.color = image.color;
    // Spans -1..1 over the whole rectangle, not over each of the nine pieces. AddImage has already
    // turned away empty rectangles, so the divisions are by positive sizes.
    vert.local = Vec2(2 * (xs[i] - r.x) / r.width - 1, 2 * (ys[j] - r.y) / r.height - 1);
    vert.param = 1;
    vert.mode = kImageMode;
    return vert;
  };
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;  // an edge with no length
      batch.AddQuad(
          texture, sprite,
          {cornerAt(i, j), cornerAt(i + 1, j), cornerAt(i + 1, j + 1), cornerAt(i, j + 1)});
    }
}

}  // namespace

void UIBatch::AddQuad(UITexture texture, const Sprite& sprite,
                      const std::array<UIVertex, 4>& quad) {
  // The sprite is kept for sprite quads alone, so a sprite passed with another texture cannot
  // split a run.
  const Sprite picture = texture == UITexture::Sprite ? sprite : nullptr;
  const UIShade shade = quad[0].mode == kTextMode ? UIShade::Text
                        : quad[0].param < 1       ? UIShade::Radial
                                                  : UIShade::Picture;
  // Twice the area of the (possibly turned) quad, by the shoelace formula.
  float twice = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec2 a = quad[i].position, b = quad[(i + 1) % 4].position;
    twice += a.x * b.y - b.x * a.y;
  }
  // The sign of the sum depends on the winding, hence the absolute value. An upright 128 by 128
  // quad sums to 32768, halves to 16384 and so just counts as large.
  const bool large = std::abs(twice) / 2 >= kLargeQuadArea;

  bool joins = !runs.empty();
  if (joins) {
    const UIRun& last = runs.back();
    // Text fits beside any picture, and a run holding just text can still take its first picture.
    // Two pictures must share both texture kind and sprite.
    const bool pictureFits = texture == UITexture::Font || last.texture == UITexture::Font ||
                             (last.texture == texture && last.sprite == picture);
    // Equal shading joins at any size; different shading needs both sides small. A quad's own
    // shade is never Mixed, so a large quad cannot enter a mixed run, nor can a run with a large
    // quad become mixed.
    const bool shadeFits = last.shade == shade || (!large && !last.large);
    joins = pictureFits && shadeFits;
  }
  // quadCount() has to be read before the vertices are appended below, so that firstQuad is the
  // index of this quad.
  if (!joins) runs.push_back({UITexture::Font, nullptr, shade, false, false, quadCount(), 0});
  UIRun& run = runs.back();
  if (texture != UITexture::Font) {
    run.texture = texture;
    run.sprite = picture;
  }
  if (run.shade != shade) run.shade = UIShade::Mixed;
  run.large = run.large || large;
  run.translucent = run.translucent || quad[0].color.a < 1;
  vertices.insert(vertices.end(), quad.begin(), quad.end());
  ++run.quadCount;
}

// The translation makes the pivot map to itself. For 90 degrees about (10, 0) it is (10, -10), so
// the point (12, 0) turns to (0, 12) and lands on (10, 2).
Placement2D RotationAbout(Vec2 pivot, float degrees) {
  const float a = glm::radians(degrees);
  const float c = std::cos(a), s = std::sin(a);
  // Columns: x axis, y axis, translation (pivot - R * pivot).
  return Placement2D(
      glm::vec3(c, s, 0), glm::vec3(-s, c, 0),
      glm::vec3(pivot.x - (c * pivot.x - s * pivot.y), pivot.y - (s * pivot.x + c * pivot.y), 1));
}

void AddImage(UIBatch& batch, const ImageQuad& image, UITexture texture, const Sprite& sprite) {
  Rect r = image.rect;
  if (r.empty() || image.fillAmount <= 0 || image.color.a <= 0) return;
  if (image.preserveAspect && image.pictureAspect > 0) {
    const float rectAspect = r.width / r.height;
    // A relatively wider picture keeps the full width and loses height; otherwise the width
    // shrinks. A square picture in a 200 by 100 rectangle becomes 100 wide, and a pivot of 0.5
    // moves it 50 pixels right, while a pivot of 0 leaves it at the left edge.
    if (image.pictureAspect > rectAspect) {
      const float h = r.width / image.pictureAspect;
      r.y += (r.height - h) * image.pivot.y;
      r.height = h;
    } else {
      const float w = r.height * image.pictureAspect;
      r.x += (r.width - w) * image.pivot.x;
      r.width = w;
    }
  }
  const float fill = std::min(image.fillAmount, 1.0f);
  // A partly filled or aspect-keeping image falls through to the single quad below, even when it
  // has slice corners.
  if (image.cornerPixels > 0 && fill >= 1 && !image.preserveAspect) {
    AddSliced(batch, image, r, texture, sprite);
    return;
  }
  float x1 = r.x + r.width, y1 = r.y + r.height;
  float u1 = 1, vTop = 0, localX1 = 1, localY1 = 1;
  float radial = 1;
  // Linear fills cut position, uv and local coordinates by the same fraction, so the picture is
  // cropped rather than squeezed. A horizontal fill of 0.25 ends at a quarter of the width with u
  // at 0.25 and local x at -0.5. A radial fill keeps the whole quad and sends its amount in param,
  // where a value below 1 also makes AddQuad shade it as radial.
  switch (image.fillMethod) {
    case FillMethod::Horizontal:
      x1 = r.x + r.width * fill;
      u1 = fill;
      localX1 = 2 * fill - 1;
      break;
    case FillMethod::Vertical:
      y1 = r.y + r.height * fill;
      vTop = 1 - fill;
      localY1 = 2 * fill - 1;
      break;
    case FillMethod::Radial360:
      radial = fill;
      break;
  }
  auto corner = [&](float x, float y, float u, float v, float lx, float ly) {
    UIVertex vert;
    vert.position = Apply(image.placement, Vec2(x, y));
    vert.uv = Vec2(u, v);
    vert.color = image.color;
    vert.local = Vec2(lx, ly);
    vert.param = radial;
    vert.mode = kImageMode;
    return vert;
  };
  batch.AddQuad(
      texture, sprite,
      {corner(r.x, r.y, 0, 1, -1, -1), corner(x1, r.y, u1, 1, localX1, -1),
       corner(x1, y1, u1, vTop, localX1, localY1), corner(r.x, y1, 0, vTop, -1, localY1)});
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Each code point uses up at least one byte, so the byte count is an upper bound on the result's
  // length.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xe0) == 0xc0) {
      extra = 1;
      c = b & 0x1f;
    } else if ((b & 0xf0) == 0xe0) {
      extra = 2;
      c = b & 0x0f;
    } else if ((b & 0xf8) == 0xf0) {
      extra = 3;
      c = b & 0x07;
    } else {
      // A stray continuation byte or an impossible lead costs one byte and yields one replacement.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t k = 1;  // bytes taken: the lead and the continuations that fit
    bool ok = true;
    for (; k <= static_cast<std::size_t>(extra); ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29, which
      // is U+00E9.
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    }
    // Overlong forms and surrogates are as broken as a missing byte.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // The table is indexed by the number of continuation bytes. C0 80 decodes to 0, below the 0x80
    // that a two-byte form must reach, so it is replaced.
    if (!ok || c < kLeast[extra] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) c = kReplacement;
    out.push_back(c);
    // After a failure, k stops short of the offending byte, which is then read afresh as a lead:
    // E2 41 gives a replacement followed by "A".
    i += k;
  }
  return out;
}

std::vector<TextLine> LayoutLines(const FontFace& face, std::u32string_view text, float pixelSize,
                                  float maxWidth) {
  const float scale = face.baseSize > 0 ? pixelSize / face.baseSize : 0;
  const float space = Advance(face, U' ', scale);
  std::vector<TextLine> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find(U'\n', start), text.size());
    const std::u32string_view paragraph = text.substr(start, end - start);
    TextLine line;
    bool lineHasWord = false;
    std::size_t w = 0;
    while (true) {
      const std::size_t wordEnd = std::min(paragraph.find(U' ', w), paragraph.size());
      const std::u32string_view word = paragraph.substr(w, wordEnd - w);
      const float wordWidth = Width(face, word, scale);
      // A flag is used rather than a test for empty characters because an empty word counts too:
      // leading or doubled spaces produce empty words, and their spaces are thereby kept.
      if (!lineHasWord) {
        line.characters.assign(word);
        line.width = wordWidth;
        lineHasWord = true;
      } else if (maxWidth > 0 && line.width + space + wordWidth > maxWidth + 0.01f) {
        // The space at the break is dropped, and the new line already holds its first word, so
        // lineHasWord stays true. With words of 40, a space of 10 and a limit of 80, the second
        // word would reach 90 and wraps. The 0.01 slack keeps rounding from wrapping a line that
        // just fits.
        lines.push_back(std::move(line));
        line = TextLine{std::u32string(word), wordWidth};
      } else {
        line.characters.push_back(U' ');
        line.characters.append(word);
        line.width += space + wordWidth;
      }
      if (wordEnd >= paragraph.size()) break;
      w = wordEnd + 1;
    }
    // Runs for empty paragraphs as well, so the result has at least one line, which AddText's
    // lines.size() - 1 relies on. "a\n" gives two lines, the second empty.
    lines.push_back(std::move(line));
    if (end >= text.size()) break;
    start = end + 1;
  }
  return lines;
}

void AddText(UIBatch& batch, const FontFace& face, const TextBlock& block) {
  if (block.text.empty() || block.pixelSize <= 0 || face.baseSize <= 0) return;
  if (block.color.a <= 0 && block.outline.a <= 0) return;
  const float s = block.pixelSize / face.baseSize;
  const std::vector<TextLine> lines =
      LayoutLines(face, DecodeUtf8(block.text), block.pixelSize, block.rect.width);
  const float lineHeight = face.lineHeight() * s;
  // One ascent-to-descent span plus a line step for each further line. Centring this height lets a
  // block taller than its rectangle spill equally above and below.
  const float blockHeight =
      (face.ascent - face.descent) * s + static_cast<float>(lines.size() - 1) * lineHeight;
  const float top = block.rect.y + block.rect.height / 2 + blockHeight / 2;

  // A thin outline on small text, a bolder one on big text, within what the field holds.
  float outline = 0;
  if (block.outline.a > 0) {
    // The width is 6% of the pixel size within 1.5 to 4 pixels, then converted to atlas distance
    // units. At 36 pixels, a face with base size 72 and spread 8 gives 2.16 pixels, 4.32 in the
    // atlas, and 0.27 after halving and dividing by the spread.
    const float pixels = std::clamp(block.pixelSize * 0.06f, 1.5f, 4.0f);
    outline = std::min(pixels / s * 0.5f / face.spread, 0.45f);
  }

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    const float baseline = top - face.ascent * s - static_cast<float>(i) * lineHeight;
    float x = block.rect.x;
    if (block.align == TextAlign::Center) x += (block.rect.width - line.width) / 2;
    if (block.align == TextAlign::Right) x += block.rect.width - line.width;
    for (char32_t c : line.characters) {
      const Glyph* g = GlyphOrStandIn(face, c);
      if (!g) continue;
      // A glyph without a quad, such as a blank, draws nothing but still advances the pen below.
      if (g->hasQuad()) {
        const Vec2 lo = Vec2(x, baseline) + g->low * s;
        const Vec2 hi = Vec2(x, baseline) + g->high * s;
        auto corner = [&](float px, float py, float u, float v) {
          UIVertex vert;
          vert.position = Apply(block.placement, Vec2(px, py));
          vert.uv = Vec2(u, v);
          vert.color = block.color;
          vert.outline = block.outline;
          vert.param = outline;
          vert.mode = kTextMode;
          return vert;
        };
        // The atlas v of the top-left corner belongs to the quad's upper edge, so hi.y pairs with
        // t.y and lo.y with b.y.
        const Vec2 t = g->uvTopLeft, b = g->uvBottomRight;
        batch.AddQuad(UITexture::Font, nullptr,
                      {corner(lo.x, lo.y, t.x, b.y), corner(hi.x, lo.y, b.x, b.y),
                       corner(hi.x, hi.y, b.x, t.y), corner(lo.x, hi.y, t.x, t.y)});
      }
      x += g->advance * s;
    }
  }
}

// Appends to both batches without clearing them. The outermost canvas alone chooses the batch, so
// a nested canvas's sorting order has no effect here.
void BuildUIBatches(const std::vector<Graphic*>& graphics, const UIFonts& fonts,
                    UIBatch& behindWorld, UIBatch& overWorld) {
  for (Graphic* g : graphics) {
    GameObject& obj = g->gameObject();
    const Canvas* canvas = OutermostCanvas(obj);
    UIBatch& batch = canvas && canvas->sortingOrder < 0 ? behindWorld : overWorld;
    const Rect rect = g->screenRect();
    if (rect.empty()) continue;
    if (auto* image = dynamic_cast<UIImage*>(g)) {
      if (image->color.a <= 0 || image->fillAmount() <= 0) continue;
      ImageQuad q;
      q.rect = rect;
      if (const auto* rt = obj.GetComponent<RectTransform>()) q.pivot = rt->pivot;
      q.placement = PlacementOf(obj);
      q.color = image->color;
      q.preserveAspect = image->preserveAspect;
      // The aspect stays 0 when it is not needed or the picture has no height, and AddImage then
      // skips the fitting.
      if (image->sprite && image->preserveAspect) {
        const Image& picture = image->sprite->image();
        if (picture.height > 0)
          q.pictureAspect = static_cast<float>(picture.width) / static_cast<float>(picture.height);
      }
      q.fillMethod = image->fillMethod;
      q.fillAmount = image->fillAmount();
      if (image->sprite && image->sprite->border().sliced()) {
        const SliceBorder& border = image->sprite->border();
        const Image& picture = image->sprite->image();
        const Vec2 scale = g->pixelScale();
        // Taking the smaller scale keeps corners square under uneven scaling: 12 units at (2, 1.5)
        // become 18 pixels both ways. A 16-pixel border on a picture 64 wide gives a u fraction of
        // 0.25.
        q.cornerPixels = border.units * std::min(scale.x, scale.y);
        if (picture.width > 0 && picture.height > 0)
          q.cornerUv = {border.pixels / static_cast<float>(picture.width),
                        border.pixels / static_cast<float>(picture.height)};
      }
      AddImage(batch, q, image->sprite ? UITexture::Sprite : UITexture::White, image->sprite);
    } else if (auto* text = dynamic_cast<Text*>(g)) {
      const FontFace* face = text->bold ? fonts.bold : fonts.regular;
      // When the wanted weight is missing, the other one stands in; the text is skipped if neither
      // face is there.
      if (!face) face = fonts.regular ? fonts.regular : fonts.bold;
      if (!face) continue;
      TextBlock b;
      b.rect = rect;
      b.placement = PlacementOf(obj);
      // This is a view of the component's own string, used up by AddText before the loop moves on.
      b.text = text->text;
      // The vertical scale alone sets the font size, so uneven scaling does not stretch glyphs
      // sideways: 36 units at 1.5 are 54 pixels.
      b.pixelSize = text->fontSize * g->pixelScale().y;
      b.align = text->align;
      b.color = text->color;
      b.outline = text->outline;
      AddText(batch, *face, b);
    }
  }
}

}  // namespace engine
