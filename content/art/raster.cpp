/*
 * Turns signed-distance shapes, paints and noise into premultiplied float pixels, and those into
 * an 8-bit image. Shapes answer in design units; the canvas templates map that distance to
 * coverage and blend it with the Paint colour at the same point. Code that writes pixels also
 * widens the touched box through Touch, and the layer operations read only inside that box, so a
 * write left out of it would be invisible to them. Choose the view before drawing, since it is
 * applied as each shape is filled, while layers combine pixel by pixel. ToImage undoes the
 * premultiplication at the end.
 */
#include "content/art/raster.h"

namespace content::raster {

Box Grow(Box b, float by) { return {b.lo - Vec2(by), b.hi + Vec2(by)}; }
Box Merge(Box a, Box b) { return {glm::min(a.lo, b.lo), glm::max(a.hi, b.hi)}; }

namespace {

Vec2 Rotate(Vec2 v, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Projects p onto the segment and clamps to its ends, which is what gives lines and paths their
// round caps. For a = (0,0), b = (10,0), p = (13,4), h is 130/100 clamped to 1, so the result is
// 5, measured from b.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a, ba = b - a;
  float len2 = glm::dot(ba, ba);
  // A zero-length segment acts as the single point a instead of dividing by zero.
  float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(pa - ba * h);
}

Box PointsBounds(const std::vector<Vec2>& points) {
  if (points.empty()) return {};
  // Starts from a real point, not from the default box, which would pull the origin into the
  // bounds.
  Box b{points[0], points[0]};
  for (Vec2 p : points) b = {glm::min(b.lo, p), glm::max(b.hi, p)};
  return b;
}

}  // namespace

float Ellipse::Distance(Vec2 p) const {
  // Implicit distance scaled by its gradient: exact on the edge, which is all the
  // anti-aliasing needs.
  Vec2 q = p - c;
  float k0 = glm::length(q / r);
  float k1 = glm::length(q / (r * r));
  // Near the centre both lengths go to zero and the quotient below breaks down; the depth there is
  // the smaller radius.
  if (k1 < 1e-6f) return -std::min(r.x, r.y);
  // With r = (4,2) and q = (8,0), k0 is 2 and k1 is 0.5, giving 4, the true gap along the axis.
  return k0 * (k0 - 1.0f) / k1;
}

float RoundRect::Distance(Vec2 p) const {
  // Turning the point back by the angle lets the rest treat the rectangle as axis-aligned.
  Vec2 q = angle != 0 ? Rotate(p - c, -angle) : p - c;
  // A radius beyond the shorter half side would turn the shape inside out; capped, it gives a
  // capsule, or a circle for a square.
  float rad = std::min(radius, std::min(half.x, half.y));
  Vec2 d = glm::abs(q) - half + Vec2(rad);
  // The first term counts outside the inner box, the second inside it, and one of them is zero. At
  // the centre of half = (10,5) with rad 2, d is (-8,-3), so the result is 0 - 3 - 2 = -5.
  return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - rad;
}

Box RoundRect::Bounds() const {
  if (angle == 0) return {c - half, c + half};
  // Adding the absolute turned half axes gives the reach of the sharp corners, so the box may be
  // loose around rounded ones. Half (3,1) turned a quarter gives (0,3) + (1,0) = (1,3).
  Vec2 ax = glm::abs(Rotate({half.x, 0}, angle)), ay = glm::abs(Rotate({0, half.y}, angle));
  Vec2 e = ax + ay;
  return {c - e, c + e};
}

RoundRect RectLTRB(float l, float t, float r, float b, float radius) {
  return {{(l + r) * 0.5f, (t + b) * 0.5f}, {(r - l) * 0.5f, (b - t) * 0.5f}, radius, 0};
}

float Line::Distance(Vec2 p) const { return SegmentDistance(p, a, b) - width * 0.5f; }

float Path::Distance(Vec2 p) const {
  // With fewer than two points no segment lowers this, so the path is far from everything and
  // draws nothing.
  float d = 1e9f;
  for (size_t i = 1; i < points.size(); ++i)
    d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
  return d - width * 0.5f;
}

Box Path::Bounds() const { return Grow(PointsBounds(points), width * 0.5f); }

float Polygon::Distance(Vec2 p) const {
  size_t n = points.size();
  if (n < 3) return 1e9f;
  // Distances stay squared through the loop, so one square root at the end is enough.
  float d = glm::dot(p - points[0], p - points[0]);
  float sign = 1;
  // j trails i and starts at the last point, so the closing edge is covered too.
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    Vec2 e = points[j] - points[i], w = p - points[i];
    float len2 = glm::dot(e, e);
    Vec2 b = w - e * (len2 > 0 ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f);
    d = std::min(d, glm::dot(b, b));
    // Each edge that a horizontal ray from p crosses flips the sign, which is the even-odd rule.
    // One end of the y range is inclusive and the other is not, so a ray through a shared corner
    // does not count it twice.
    bool c1 = p.y >= points[i].y, c2 = p.y<points[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

Box Polygon::Bounds() const { return PointsBounds(points); }

float Arc::Distance(Vec2 p) const {
  Vec2 q = p - c;
  float span = a1 - a0;
  float t = std::atan2(q.y, q.x) - a0;
  // Brings the angle past a0 into one turn from 0, so the seam of atan2 does not matter. With a0 =
  // 3 and a point at angle -3, t goes from -6 to about 0.28.
  t -= std::floor(t / (2 * engine::kPi)) * 2 * engine::kPi;
  if (t <= span) return std::abs(glm::length(q) - r) - width * 0.5f;
  // Outside the span the nearest point of the arc is one of its ends, which makes the caps round.
  Vec2 e0 = c + r * Vec2(std::cos(a0), std::sin(a0));
  Vec2 e1 = c + r * Vec2(std::cos(a1), std::sin(a1));
  return std::min(glm::length(p - e0), glm::length(p - e1)) - width * 0.5f;
}

std::vector<Vec2> RegularPoints(Vec2 c, float r, int sides, float angle) {
  std::vector<Vec2> out;
  for (int i = 0; i < sides; ++i) {
    float a = angle + 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(sides);
    out.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int tips, float angle) {
  std::vector<Vec2> out;
  // Corners alternate outer and inner at half the tip spacing: 5 tips give 10 corners 36 degrees
  // apart, the first an outer one at `angle`.
  for (int i = 0; i < tips * 2; ++i) {
    float a = angle + engine::kPi * static_cast<float>(i) / static_cast<float>(tips);
    float r = i % 2 == 0 ? outer : inner;
    out.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

std::vector<Vec2> Transform(std::vector<Vec2> points, Vec2 pivot, Vec2 scale, float angle,
                            Vec2 offset) {
  // Scaling comes before turning, so it acts along the axes of the untransformed points; the
  // offset is neither scaled nor turned.
  for (Vec2& p : points) p = pivot + Rotate((p - pivot) * scale, angle) + offset;
  return points;
}

Paint Paint::Gradient(Kind kind, Vec2 p0, Vec2 p1, float radius,
                      std::vector<std::pair<float, Color>> stops) {
  Paint p(Color(0));
  p.kind = kind;
  p.p0 = p0;
  p.p1 = p1;
  p.radius = radius;
  p.stops = std::move(stops);
  return p;
}

Color Paint::At(Vec2 p) const {
  if (stops.empty()) return Color(0);
  // A solid paint keeps t at 0, where the colour constructor puts its only stop.
  float t = 0;
  if (kind == Kind::kLinear) {
    Vec2 d = p1 - p0;
    float len2 = glm::dot(d, d);
    // Projects onto the line from p0 to p1. t may leave 0..1, and the end stops then hold their
    // colour.
    t = len2 > 0 ? glm::dot(p - p0, d) / len2 : 0.0f;
  } else if (kind == Kind::kRadial) {
    t = radius > 0 ? glm::length(p - p0) / radius : 0.0f;
  }
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i) {
    // The first stop at or beyond t closes the pair, so stops must be in increasing order. Between
    // 0.2 and 0.6, t = 0.3 gives k = 0.25. Two stops at one position make a hard edge.
    if (t <= stops[i].first) {
      float span = stops[i].first - stops[i - 1].first;
      float k = span > 0 ? (t - stops[i - 1].first) / span : 1.0f;
      return Mix(stops[i - 1].second, stops[i].second, k);
    }
  }
  return stops.back().second;
}

// Sizes are raised to at least one pixel, and the straight `fill` colour is premultiplied for
// storage.
Canvas::Canvas(int width, int height, Color fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      px_(static_cast<size_t>(width_) * static_cast<size_t>(height_),
          Color(fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a)) {
  if (fill.a != 0.0f) Touch(0, 0, width_ - 1, height_ - 1);
}

void Canvas::Touch(int x0, int y0, int x1, int y1) {
  // An empty box is replaced, not widened, because its 0 and -1 markers would otherwise drag the
  // top left corner in.
  if (touchedX1_ < touchedX0_) {
    touchedX0_ = x0;
    touchedY0_ = y0;
    touchedX1_ = x1;
    touchedY1_ = y1;
    return;
  }
  touchedX0_ = std::min(touchedX0_, x0);
  touchedY0_ = std::min(touchedY0_, y0);
  touchedX1_ = std::max(touchedX1_, x1);
  touchedY1_ = std::max(touchedY1_, y1);
}

void Canvas::FitView(float w, float h) {
  // The smaller ratio keeps the whole design visible. A 50 x 50 design on a 200 x 100 canvas gets
  // scale 2 and a 50 pixel margin left and right.
  SetCentred(w, h, std::min(static_cast<float>(width_) / w, static_cast<float>(height_) / h),
             height_);
}

void Canvas::CoverView(float w, float h) { CoverView(w, h, height_); }

void Canvas::CoverView(float w, float h, int fullHeight) {
  // The larger ratio leaves no gap. Using fullHeight here and for centring gives a strip of top
  // rows the same scale and origin as the full picture.
  SetCentred(w, h, std::max(static_cast<float>(width_) / w, static_cast<float>(fullHeight) / h),
             fullHeight);
}

void Canvas::SetCentred(float w, float h, float s, int height) {
  origin_ = {(static_cast<float>(width_) - w * s) * 0.5f,
             (static_cast<float>(height) - h * s) * 0.5f};
  scale_ = s;
}

void Canvas::Composite(const Canvas& layer, int dx, int dy, float opacity, Blend blend) {
  // Only where the layer holds anything, moved, and inside this canvas.
  int x0 = std::max(0, layer.touchedX0_ + dx), x1 = std::min(width_ - 1, layer.touchedX1_ + dx);
  int y0 = std::max(0, layer.touchedY0_ + dy), y1 = std::min(height_ - 1, layer.touchedY1_ + dy);
  if (x0 > x1 || y0 > y1) return;
  Touch(x0, y0, x1, y1);
  for (int y = y0; y <= y1; ++y) {
    int sy = y - dy;
    for (int x = x0; x <= x1; ++x) {
      int sx = x - dx;
      const Color& s = layer.px_[static_cast<size_t>(sy) * static_cast<size_t>(layer.width_) +
                                 static_cast<size_t>(sx)];
      // Clear pixels add nothing and would divide by zero below.
      if (s.a <= 0.0f) continue;
      // Put expects straight colour and premultiplies it itself, so the layer's alpha is divided
      // out first.
      Put(x, y, Color(s.r / s.a, s.g / s.a, s.b / s.a, s.a), opacity, blend);
    }
  }
}

// Only tightens what the caller passes in, so the arguments must start inverted: x0 and y0 at the
// canvas size, x1 and y1 at -1.
void Canvas::DrawnArea(int& x0, int& y0, int& x1, int& y1) const {
  for (int y = touchedY0_; y <= touchedY1_; ++y) {
    const Color* row = &px_[static_cast<size_t>(y) * static_cast<size_t>(width_)];
    for (int x = touchedX0_; x <= touchedX1_; ++x) {
      if (row[x].a <= 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
}

Canvas Canvas::Silhouette(Color color) const {
  Canvas out(width_, height_);
  // The view is copied so that design units mean the same place in both canvases.
  out.origin_ = origin_;
  out.scale_ = scale_;
  if (touchedX1_ < touchedX0_) return out;
  out.Touch(touchedX0_, touchedY0_, touchedX1_, touchedY1_);
  for (int y = touchedY0_; y <= touchedY1_; ++y)
    for (int x = touchedX0_; x <= touchedX1_; ++x) {
      size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
      float a = px_[i].a * color.a;
      out.px_[i] = Color(color.r * a, color.g * a, color.b * a, a);
    }
  return out;
}

Canvas Canvas::Dilated(float radius, Color color) const {
  // Maximum coverage over a disc, each offset weighted by how much of it the disc covers, so
  // the grown edge stays smooth.
  struct Tap {
    int dx, dy;
    float w;
  };
  std::vector<Tap> taps;
  int r = static_cast<int>(std::ceil(radius));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      // Falls from 1 to 0 over one pixel around the radius. For radius 2, an offset at distance
      // 1.41 weighs 1, at 2 it weighs 0.5, at 2.24 about 0.26.
      float w =
          std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
      if (w > 0) taps.push_back({dx, dy, w});
    }
  // Nearest taps first, so covered pixels stop at once.
  std::sort(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) {
    return a.dx * a.dx + a.dy * a.dy < b.dx * b.dx + b.dy * b.dy;
  });
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  DrawnArea(x0, y0, x1, y1);
  Canvas out(width_, height_);
  out.origin_ = origin_;
  out.scale_ = scale_;
  int ox0 = std::max(0, x0 - r), ox1 = std::min(width_ - 1, x1 + r);
  int oy0 = std::max(0, y0 - r), oy1 = std::min(height_ - 1, y1 + r);
  if (ox0 <= ox1 && oy0 <= oy1) out.Touch(ox0, oy0, ox1, oy1);
  for (int y = oy0; y <= oy1; ++y) {
    for (int x = ox0; x <= ox1; ++x) {
      float best = 0;
      for (const Tap& t : taps) {
        int sx = x + t.dx, sy = y + t.dy;
        if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
        best = std::max(
            best,
            px_[static_cast<size_t>(sy) * static_cast<size_t>(width_) + static_cast<size_t>(sx)].a *
                t.w);
        // Weights end at 1, so for coverage up to 1 no later tap can raise the result.
        if (best >= 1.0f) break;
      }
      float a = best * color.a;
      out.px_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
          Color(color.r * a, color.g * a, color.b * a, a);
    }
  }
  return out;
}

void Canvas::Blur(float radius) {
  // Half width of each box, at least 1, so even radius 0 softens a little. Radius 5 gives r = 3:
  // boxes 7 pixels wide.
  int r = std::max(1, static_cast<int>(std::lround(radius / 1.7f)));
  // Only the drawn area and the margin the blur can spread into.
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  DrawnArea(x0, y0, x1, y1);
  if (x1 < 0) return;
  // Each of the three passes spreads colour by r, hence 3 * r on every side.
  x0 = std::max(0, x0 - 3 * r);
  y0 = std::max(0, y0 - 3 * r);
  x1 = std::min(width_ - 1, x1 + 3 * r);
  y1 = std::min(height_ - 1, y1 + 3 * r);
  Touch(x0, y0, x1, y1);
  // Each pass is a running box sum; the columns run side by side, a row at a time, so the
  // picture is read in memory order.
  const float norm = 1.0f / static_cast<float>(2 * r + 1);
  const size_t w = static_cast<size_t>(width_);
  const int cols = x1 - x0 + 1, rows = y1 - y0 + 1;
  auto at = [&](int row, int col) -> Color& {
    return px_[static_cast<size_t>(y0 + row) * w + static_cast<size_t>(x0 + col)];
  };
  std::vector<Color> line(static_cast<size_t>(cols));
  std::vector<Color> before(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  std::vector<Color> sums(static_cast<size_t>(cols));
  auto original = [&](int row, int col) -> const Color& {
    return before[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
  };
  for (int n = 0; n < 3; ++n) {
    for (int row = 0; row < rows; ++row) {
      // The row is copied first, because the running sum still has to subtract pixels that at()
      // has already overwritten.
      for (int i = 0; i < cols; ++i) line[static_cast<size_t>(i)] = at(row, i);
      Color sum(0);
      // Window for column 0. Pixels beyond the area count as clear while the divisor stays 2r + 1,
      // so a drawing fades at the canvas edge.
      for (int i = 0; i <= std::min(r, cols - 1); ++i) sum += line[static_cast<size_t>(i)];
      for (int i = 0; i < cols; ++i) {
        // Write first, then slide the window. With r = 2 at i = 4 the sum holds 2..6; adding 7 and
        // dropping 2 makes it 3..7 for the next pixel.
        at(row, i) = sum * norm;
        int add = i + r + 1, drop = i - r;
        if (add < cols) sum += line[static_cast<size_t>(add)];
        if (drop >= 0) sum -= line[static_cast<size_t>(drop)];
      }
    }
    // Snapshot after the row pass; the column sums below read it while at() is being overwritten.
    for (int row = 0; row < rows; ++row)
      std::copy_n(&at(row, 0), cols, &before[static_cast<size_t>(row) * static_cast<size_t>(cols)]);
    // Sums left from the previous pass must not leak into this one.
    std::fill(sums.begin(), sums.end(), Color(0));
    for (int i = 0; i <= std::min(r, rows - 1); ++i)
      for (int k = 0; k < cols; ++k) sums[static_cast<size_t>(k)] += original(i, k);
    for (int i = 0; i < rows; ++i) {
      int add = i + r + 1, drop = i - r;
      for (int k = 0; k < cols; ++k) {
        Color& sum = sums[static_cast<size_t>(k)];
        at(i, k) = sum * norm;
        if (add < rows) sum += original(add, k);
        if (drop >= 0) sum -= original(drop, k);
      }
    }
  }
}

// x and y index the pixels directly and must lie inside the canvas.
Color Canvas::Pixel(int x, int y) const {
  const Color& p =
      px_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  if (p.a <= 0.0f) return Color(0);
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

engine::Image Canvas::ToImage() const {
  engine::Image img;
  img.width = width_;
  img.height = height_;
  img.rgba.resize(px_.size() * 4);
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  std::vector<std::uint8_t> known(px_.size());
  bool clear = false;
  for (size_t i = 0; i < px_.size(); ++i) {
    const Color& p = px_[i];
    // Clearness is judged after rounding, so a trace of alpha that rounds to 0 also takes its
    // colour from neighbours.
    std::uint8_t a = byte(p.a);
    known[i] = a > 0;
    if (a == 0) {
      clear = true;
      continue;
    }
    float inv = 1.0f / p.a;
    img.rgba[i * 4 + 0] = byte(p.r * inv);
    img.rgba[i * 4 + 1] = byte(p.g * inv);
    img.rgba[i * 4 + 2] = byte(p.b * inv);
    img.rgba[i * 4 + 3] = a;
  }
  if (!clear) return img;
  // A few rings of edge colour around the drawing, for linear filtering and mipmaps.
  for (int ring = 0; ring < 3; ++ring) {
    // Pixels filled in this ring are marked only in `next`; marking them in `known` would let
    // colour run along the scan direction within one ring.
    std::vector<std::uint8_t> next = known;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
        if (known[i]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        const int off[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& o : off) {
          int sx = x + o[0], sy = y + o[1];
          if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
          size_t j =
              static_cast<size_t>(sy) * static_cast<size_t>(width_) + static_cast<size_t>(sx);
          if (!known[j]) continue;
          for (int ch = 0; ch < 3; ++ch) sum[ch] += img.rgba[j * 4 + static_cast<size_t>(ch)];
          ++n;
        }
        if (n == 0) continue;
        // Only colour is written; alpha stays at the 0 set by resize, so the pixel remains
        // invisible.
        for (int ch = 0; ch < 3; ++ch)
          img.rgba[i * 4 + static_cast<size_t>(ch)] = static_cast<std::uint8_t>(sum[ch] / n);
        next[i] = 1;
      }
    }
    known.swap(next);
  }
  return img;
}

float Field::At(int x, int y) const {
  int i = x / step_, j = y / step_;
  // Stops at the second last sample so that the right and lower neighbours exist. Width 100 with
  // step 8 has 14 columns; x = 99 falls in cell 12 with tx = 3/8.
  i = std::clamp(i, 0, cols_ - 2);
  j = std::clamp(j, 0, rows_ - 2);
  float tx = static_cast<float>(x - i * step_) / static_cast<float>(step_);
  float ty = static_cast<float>(y - j * step_) / static_cast<float>(step_);
  size_t k = static_cast<size_t>(j) * static_cast<size_t>(cols_) + static_cast<size_t>(i);
  size_t c = static_cast<size_t>(cols_);
  float top = v_[k] + (v_[k + 1] - v_[k]) * tx;
  float bottom = v_[k + c] + (v_[k + c + 1] - v_[k + c]) * tx;
  return top + (bottom - top) * ty;
}

std::uint32_t Rng::Next() {
  // PCG-style step: small, fast and the same everywhere.
  std::uint32_t s = state_;
  // The result is mixed from the old state, and each call advances it once, so adding or removing
  // a draw changes all later ones. Unsigned overflow wraps by definition.
  state_ = s * 747796405u + 2891336453u;
  // The top four bits choose the first shift, from 4 to 19.
  std::uint32_t w = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
  return (w >> 22u) ^ w;
}

namespace {

int Wrap(int v, int period) {
  if (period <= 0) return v;
  // The remainder takes the sign of v, so negatives are lifted: Wrap(-1, 4) is 3.
  int m = v % period;
  return m < 0 ? m + period : m;
}

}  // namespace

float Hash(int x, int y, std::uint32_t seed) {
  // The casts to unsigned make negative coordinates and overflow wrap in a defined way.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits fit a float exactly, and dividing by the largest such value makes both 0 and 1
  // reachable.
  return static_cast<float>(h & 0xffffff) / 16777215.0f;
}

namespace {

struct Directions {
  Vec2 d[256];
  Directions() {
    for (int i = 0; i < 256; ++i) {
      float a = static_cast<float>(i) * 2 * engine::kPi / 256.0f;
      d[i] = {std::cos(a), std::sin(a)};
    }
  }
};
// Filled during static initialisation, so Noise must not be called from static initialisers in
// other source files, whose order is not fixed.
const Directions kDirections;

}  // namespace

float Noise(Vec2 p, int period, std::uint32_t seed) {
  // Gradient noise: a hashed direction at each lattice point, so no grid squares show.
  float fx = std::floor(p.x), fy = std::floor(p.y);
  // Floor comes before the cast, which alone would round -0.3 up to cell 0 instead of down to -1.
  int x0 = Wrap(static_cast<int>(fx), period), y0 = Wrap(static_cast<int>(fy), period);
  int x1 = x0 + 1, y1 = y0 + 1;
  if (period > 0) {
    // The far side of the last cell uses the first lattice point again, which joins the tiles
    // without a seam.
    if (x1 == period) x1 = 0;
    if (y1 == period) y1 = 0;
  }
  Vec2 f(p.x - fx, p.y - fy);
  // Fade curve with zero slope at both ends, so neighbouring cells meet smoothly; 0.5 maps to 0.5.
  Vec2 u = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
  auto corner = [&](int x, int y, float dx, float dy) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    const Vec2& g = kDirections.d[(h ^ (h >> 16)) & 255u];
    // Dot product of the corner's direction and the offset from that corner. It is zero at the
    // corner itself, so Noise is 0.5 at every lattice point.
    return g.x * (f.x - dx) + g.y * (f.y - dy);
  };
  float a = corner(x0, y0, 0, 0), b = corner(x1, y0, 1, 0);
  float c = corner(x0, y1, 0, 1), d = corner(x1, y1, 1, 1);
  float n = (a + (b - a) * u.x) + ((c + (d - c) * u.x) - (a + (b - a) * u.x)) * u.y;
  return std::clamp(0.5f + n * 0.9f, 0.0f, 1.0f);
}

float Fractal(Vec2 p, int octaves, int period, std::uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave gets its own seed, so the layers do not repeat the same pattern at different
    // sizes.
    sum += Noise(p, period, seed + static_cast<std::uint32_t>(i) * 101u) * amp;
    norm += amp;
    amp *= 0.5f;
    p *= 2.0f;
    // Doubling along with p keeps every octave repeating over the same stretch: period 4 becomes 8
    // in doubled units.
    if (period > 0) period *= 2;
  }
  // Dividing by the summed weights keeps the result in 0..1: three octaves weigh 0.5 + 0.25 +
  // 0.125 = 0.875. `octaves` must be at least 1, or this is 0 / 0.
  return sum / norm;
}

}  // namespace content::raster
