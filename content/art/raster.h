// A small software rasteriser for the pictures the game draws at start-up: anti-aliased shapes
// given as signed distances, gradients, layers with blur and outlines, and tileable noise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"

namespace content::raster {

using engine::Color;
using engine::Vec2;

// Colour from 0xRRGGBB.
inline Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
          alpha};
}
inline Color Mix(Color a, Color b, float t) { return a + (b - a) * t; }
// Lighter towards white for k > 0, darker towards black for k < 0 (k in -1..1); alpha kept.
inline Color Shade(Color c, float k) {
  Color target = k >= 0 ? Color(1, 1, 1, c.a) : Color(0, 0, 0, c.a);
  return Mix(c, target, std::abs(k));
}
inline Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// Axis-aligned box in the units of the shapes.
struct Box {
  Vec2 lo{0, 0};
  Vec2 hi{0, 0};
};
Box Grow(Box b, float by);
Box Merge(Box a, Box b);

// Shapes: Distance(p) is negative inside, in shape units; Bounds() holds everything inside.
// Screen convention: x right, y down; angles in radians, 0 along +x, positive turning to +y.
struct Circle {
  Vec2 c;
  float r;
  float Distance(Vec2 p) const { return glm::length(p - c) - r; }
  Box Bounds() const { return {c - Vec2(r), c + Vec2(r)}; }
};

struct Ellipse {
  Vec2 c;
  Vec2 r;
  float Distance(Vec2 p) const;
  Box Bounds() const { return {c - r, c + r}; }
};

// Rectangle with rounded corners, turned by `angle` about its centre.
struct RoundRect {
  Vec2 c;
  Vec2 half;
  float radius = 0;
  float angle = 0;
  float Distance(Vec2 p) const;
  Box Bounds() const;
};
RoundRect RectLTRB(float l, float t, float r, float b, float radius = 0);

// Thick line with round caps.
struct Line {
  Vec2 a;
  Vec2 b;
  float width;
  float Distance(Vec2 p) const;
  Box Bounds() const { return Grow({glm::min(a, b), glm::max(a, b)}, width * 0.5f); }
};

// Thick open path with round joins.
struct Path {
  std::vector<Vec2> points;
  float width;
  float Distance(Vec2 p) const;
  Box Bounds() const;
};

// Closed polygon, any winding, even-odd inside.
struct Polygon {
  std::vector<Vec2> points;
  float Distance(Vec2 p) const;
  Box Bounds() const;
};

// Thick circular arc from angle a0 turning to a1 (a1 > a0), round caps.
struct Arc {
  Vec2 c;
  float r;
  float width;
  float a0;
  float a1;
  float Distance(Vec2 p) const;
  Box Bounds() const { return Grow({c - Vec2(r), c + Vec2(r)}, width * 0.5f); }
};

// Band of `width` centred on the edge of a shape.
template <class S>
struct Stroke {
  S s;
  float width;
  float Distance(Vec2 p) const { return std::abs(s.Distance(p)) - width * 0.5f; }
  Box Bounds() const { return Grow(s.Bounds(), width * 0.5f); }
};
template <class S>
Stroke<S> Outline(S s, float width) {
  return {std::move(s), width};
}

// The shape grown (positive) or shrunk (negative) by `by`.
template <class S>
struct Inflate {
  S s;
  float by;
  float Distance(Vec2 p) const { return s.Distance(p) - by; }
  Box Bounds() const { return Grow(s.Bounds(), std::max(by, 0.0f)); }
};
template <class S>
Inflate<S> Grown(S s, float by) {
  return {std::move(s), by};
}

template <class A, class B>
struct Union {
  A a;
  B b;
  float Distance(Vec2 p) const { return std::min(a.Distance(p), b.Distance(p)); }
  Box Bounds() const { return Merge(a.Bounds(), b.Bounds()); }
};
template <class A, class B>
Union<A, B> Join(A a, B b) {
  return {std::move(a), std::move(b)};
}

// A with B taken out.
template <class A, class B>
struct Difference {
  A a;
  B b;
  float Distance(Vec2 p) const { return std::max(a.Distance(p), -b.Distance(p)); }
  Box Bounds() const { return a.Bounds(); }
};
template <class A, class B>
Difference<A, B> Cut(A a, B b) {
  return {std::move(a), std::move(b)};
}

template <class A, class B>
struct Intersection {
  A a;
  B b;
  float Distance(Vec2 p) const { return std::max(a.Distance(p), b.Distance(p)); }
  Box Bounds() const {
    Box x = a.Bounds(), y = b.Bounds();
    return {glm::max(x.lo, y.lo), glm::min(x.hi, y.hi)};
  }
};
template <class A, class B>
Intersection<A, B> Clip(A a, B b) {
  return {std::move(a), std::move(b)};
}

// Point sets for polygons.
std::vector<Vec2> RegularPoints(Vec2 c, float r, int sides, float angle);
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int tips, float angle);
// Polygon points scaled about `pivot` and moved by `offset`.
std::vector<Vec2> Transform(std::vector<Vec2> points, Vec2 pivot, Vec2 scale, float angle,
                            Vec2 offset = {0, 0});

// Colour over a shape: one colour, or stops along a line or out from a centre.
struct Paint {
  enum class Kind { kSolid, kLinear, kRadial };
  Kind kind = Kind::kSolid;
  Vec2 p0{0, 0};
  Vec2 p1{0, 0};
  float radius = 1;
  std::vector<std::pair<float, Color>> stops;  // positions 0..1, increasing

  Paint(Color c) : stops{{0.0f, c}} {}  // NOLINT: a colour is a paint
  static Paint Linear(Vec2 from, Vec2 to, std::vector<std::pair<float, Color>> stops) {
    return Gradient(Kind::kLinear, from, to, 1, std::move(stops));
  }
  static Paint Linear(Vec2 from, Vec2 to, Color a, Color b) {
    return Linear(from, to, {{0.0f, a}, {1.0f, b}});
  }
  static Paint Radial(Vec2 centre, float radius, std::vector<std::pair<float, Color>> stops) {
    return Gradient(Kind::kRadial, centre, centre, radius, std::move(stops));
  }
  static Paint Radial(Vec2 centre, float radius, Color a, Color b) {
    return Radial(centre, radius, {{0.0f, a}, {1.0f, b}});
  }
  // Top-to-bottom gradient over a box.
  static Paint Vertical(Box b, Color top, Color bottom) {
    return Linear({0, b.lo.y}, {0, b.hi.y}, top, bottom);
  }
  Color At(Vec2 p) const;

 private:
  static Paint Gradient(Kind kind, Vec2 p0, Vec2 p1, float radius,
                        std::vector<std::pair<float, Color>> stops);
};

enum class Blend {
  kOver,   // paint on top
  kAtop,   // paint on top only where something is already drawn, keeping its coverage
  kErase,  // take the shape away
};

// Premultiplied RGBA in floats. Shapes are given in design units mapped to pixels by a view
// (pixel = origin + design * scale), so one drawing serves every picture size.
class Canvas {
 public:
  Canvas(int width, int height, Color fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }

  // Maps a design area of w x h units into the canvas, centred, keeping proportions.
  void FitView(float w, float h);
  // Maps a design area of w x h units so that it covers the whole canvas, centred.
  void CoverView(float w, float h);
  // The same for a canvas that holds only the top rows of a picture `fullHeight` rows tall.
  void CoverView(float w, float h, int fullHeight);
  void SetView(Vec2 origin, float scale) {
    origin_ = origin;
    scale_ = scale;
  }
  float scale() const { return scale_; }
  Vec2 origin() const { return origin_; }
  // Design position of a point given in pixels.
  Vec2 DesignPoint(float px, float py) const { return (Vec2(px, py) - origin_) / scale_; }
  // Shapes crossing an edge come back in on the other side (tileable textures).
  void SetWrap(bool across, bool down) {
    wrapX_ = across;
    wrapY_ = down;
  }

  template <class S>
  void Fill(const S& shape, const Paint& paint, Blend blend = Blend::kOver, float opacity = 1);

  // Runs f(design point, pixel x, pixel y) -> straight colour for every pixel (or those in
  // `area`, design units) and draws it.
  template <class F>
  void PerPixel(F&& f, Blend blend = Blend::kOver);
  template <class F>
  void PerPixel(F&& f, Box area, Blend blend = Blend::kOver);

  // Puts `layer` (same size) on top, moved by whole pixels.
  void Composite(const Canvas& layer, int dx = 0, int dy = 0, float opacity = 1,
                 Blend blend = Blend::kOver);
  // A copy with every pixel's colour replaced by `color`, coverage kept (shadows, glows).
  Canvas Silhouette(Color color) const;
  // A copy of the coverage grown by `radius` pixels, in `color`: an outline to put underneath.
  Canvas Dilated(float radius, Color color) const;
  // Soft blur of about `radius` pixels (three box passes).
  void Blur(float radius);

  // Straight-alpha colour of a pixel.
  Color Pixel(int x, int y) const;
  // 8-bit straight RGBA; colour bleeds into fully clear pixels so filtering makes no dark
  // fringes.
  engine::Image ToImage() const;

 private:
  void Put(int x, int y, Color straight, float coverage, Blend blend);
  void SetCentred(float w, float h, float scale, int height);
  // Pixel bounds of everything with coverage; x1 < 0 when nothing is drawn.
  void DrawnArea(int& x0, int& y0, int& x1, int& y1) const;
  // Widens the box of pixels that may hold anything by the pixels x0..x1, y0..y1.
  void Touch(int x0, int y0, int x1, int y1);
  template <class S>
  void FillOnce(const S& shape, const Paint& paint, Blend blend, float opacity, Vec2 shift);

  int width_;
  int height_;
  std::vector<Color> px_;
  Vec2 origin_{0, 0};
  float scale_ = 1;
  bool wrapX_ = false;
  bool wrapY_ = false;
  // Everything outside this box is clear, so layers that cover a little of the picture are
  // scanned, blurred and put on top only where they were drawn. Empty while x1 < x0.
  int touchedX0_ = 0, touchedY0_ = 0, touchedX1_ = -1, touchedY1_ = -1;
};

// Deterministic small random source (the same pictures on every machine).
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
  std::uint32_t Next();
  float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
  }

 private:
  std::uint32_t state_;
};

// Random value in 0..1 for a lattice point.
float Hash(int x, int y, std::uint32_t seed);
// Smooth value noise in 0..1; repeats every `period` units when period > 0.
float Noise(Vec2 p, int period, std::uint32_t seed);
// Several octaves of Noise, each twice as fine; 0..1.
float Fractal(Vec2 p, int octaves, int period, std::uint32_t seed);

// A smooth function of design position sampled every `step` pixels of a canvas and read back
// per pixel by bilinear interpolation; broad noise costs far less this way.
class Field {
 public:
  template <class F>
  Field(const Canvas& c, int step, F&& f);
  float At(int x, int y) const;

 private:
  int step_;
  int cols_;
  int rows_;
  std::vector<float> v_;
};

// ---- template bodies ----

// Margin on the block test for shapes whose distance is only close to exact (ellipses).
inline constexpr float kBlockSafety = 1.5f;

template <class S>
void Canvas::Fill(const S& shape, const Paint& paint, Blend blend, float opacity) {
  if (!wrapX_ && !wrapY_) {
    FillOnce(shape, paint, blend, opacity, {0, 0});
    return;
  }
  // Tileable: draw again one canvas over wherever the shape crosses an edge.
  Box b = shape.Bounds();
  Vec2 lo = origin_ + b.lo * scale_, hi = origin_ + b.hi * scale_;
  Vec2 size(static_cast<float>(width_), static_cast<float>(height_));
  int ny = wrapY_ ? 1 : 0, nx = wrapX_ ? 1 : 0;
  for (int ty = -ny; ty <= ny; ++ty) {
    for (int tx = -nx; tx <= nx; ++tx) {
      Vec2 shift(static_cast<float>(tx) * size.x, static_cast<float>(ty) * size.y);
      if (hi.x + shift.x < 0 || lo.x + shift.x > size.x || hi.y + shift.y < 0 ||
          lo.y + shift.y > size.y)
        continue;
      FillOnce(shape, paint, blend, opacity, shift);
    }
  }
}

template <class S>
void Canvas::FillOnce(const S& shape, const Paint& paint, Blend blend, float opacity, Vec2 shift) {
  Box b = shape.Bounds();
  Vec2 lo = origin_ + b.lo * scale_ + shift, hi = origin_ + b.hi * scale_ + shift;
  int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1);
  int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
  int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(hi.x)) + 1);
  int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(hi.y)) + 1);
  if (x0 > x1 || y0 > y1) return;
  Touch(x0, y0, x1, y1);
  bool solid = paint.kind == Paint::Kind::kSolid;
  Color flat = paint.stops.empty() ? Color(0) : paint.stops.front().second;
  float inv = 1.0f / scale_;
  auto design = [&](float px, float py) { return (Vec2(px, py) - shift - origin_) * inv; };
  // A gradient straight down (skies, lit parts) has one colour a row: its x term is exactly 0.
  std::vector<Color> rows;
  if (paint.kind == Paint::Kind::kLinear && paint.p1.x == paint.p0.x) {
    rows.resize(static_cast<size_t>(y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y)
      rows[static_cast<size_t>(y - y0)] =
          paint.At(design(static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f));
  }
  // Blocks of pixels wholly outside or inside the shape are settled by one distance at their
  // centre; shapes give distances that never overstate, so the test is safe.
  constexpr int kBlock = 8;
  for (int by = y0; by <= y1; by += kBlock) {
    int ey = std::min(by + kBlock - 1, y1);
    for (int bx = x0; bx <= x1; bx += kBlock) {
      int ex = std::min(bx + kBlock - 1, x1);
      float hx = static_cast<float>(ex - bx + 1) * 0.5f,
            hy = static_cast<float>(ey - by + 1) * 0.5f;
      float reach = std::sqrt(hx * hx + hy * hy) * kBlockSafety + 1.0f;
      float d =
          shape.Distance(design(static_cast<float>(bx) + hx, static_cast<float>(by) + hy)) * scale_;
      if (d > reach) continue;
      bool inside = d < -reach;
      for (int y = by; y <= ey; ++y) {
        for (int x = bx; x <= ex; ++x) {
          Vec2 q = design(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
          float cover = inside ? 1.0f : std::clamp(0.5f - shape.Distance(q) * scale_, 0.0f, 1.0f);
          if (cover <= 0.0f) continue;
          Color color = solid           ? flat
                        : !rows.empty() ? rows[static_cast<size_t>(y - y0)]
                                        : paint.At(q);
          Put(x, y, color, cover * opacity, blend);
        }
      }
    }
  }
}

inline void Canvas::Put(int x, int y, Color c, float coverage, Blend blend) {
  Color& d = px_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  switch (blend) {
    case Blend::kOver:
      d = Color(c.r * a, c.g * a, c.b * a, a) + d * (1.0f - a);
      break;
    case Blend::kAtop: {
      float k = a * d.a;
      d = Color(c.r * k + d.r * (1.0f - a), c.g * k + d.g * (1.0f - a), c.b * k + d.b * (1.0f - a),
                d.a);
      break;
    }
    case Blend::kErase:
      d *= 1.0f - a;
      break;
  }
}

template <class F>
void Canvas::PerPixel(F&& f, Blend blend) {
  PerPixel(std::forward<F>(f),
           Box{-origin_ / scale_,
               (Vec2(static_cast<float>(width_), static_cast<float>(height_)) - origin_) / scale_},
           blend);
}

template <class F>
void Canvas::PerPixel(F&& f, Box area, Blend blend) {
  float inv = 1.0f / scale_;
  Vec2 lo = origin_ + area.lo * scale_, hi = origin_ + area.hi * scale_;
  int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
  int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
  int x1 = std::min(width_, static_cast<int>(std::ceil(hi.x)));
  int y1 = std::min(height_, static_cast<int>(std::ceil(hi.y)));
  if (x0 >= x1 || y0 >= y1) return;
  Touch(x0, y0, x1 - 1, y1 - 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Vec2 q = (Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - origin_) * inv;
      Put(x, y, f(q, x, y), 1.0f, blend);
    }
  }
}

template <class F>
Field::Field(const Canvas& c, int step, F&& f)
    : step_(std::max(step, 1)),
      cols_(c.width() / step_ + 2),
      rows_(c.height() / step_ + 2),
      v_(static_cast<size_t>(cols_) * static_cast<size_t>(rows_)) {
  for (int j = 0; j < rows_; ++j)
    for (int i = 0; i < cols_; ++i)
      v_[static_cast<size_t>(j) * static_cast<size_t>(cols_) + static_cast<size_t>(i)] =
          f(c.DesignPoint(static_cast<float>(i * step_), static_cast<float>(j * step_)));
}

}  // namespace content::raster
