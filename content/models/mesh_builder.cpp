/*
 * Appends coloured shapes to one growing triangle list and copies the result out as a named mesh.
 * Each shape works out its corners and hands them to Triangle, which stores three fresh vertices
 * per call, so every facet can carry its own normal and stay flat-shaded. The shape methods return
 * the builder, so calls can be chained.
 */
#include "content/models/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace content {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::Vertex;

// A factor above 1 lightens until a channel reaches the clamp: 0.9 at 1.15 gives 1.035, stored as
// 1.
Color Shade(Color c, float factor) {
  return Color(glm::clamp(Vec3(c) * factor, Vec3(0), Vec3(1)), c.a);
}

void MeshBuilder::Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  // Read before the pushes so that it indexes the first new vertex: with 6 vertices stored, the
  // indices added are 6, 7 and 8.
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  mesh_.vertices.push_back(a);
  mesh_.vertices.push_back(b);
  mesh_.vertices.push_back(c);
  mesh_.indices.push_back(base);
  mesh_.indices.push_back(base + 1);
  mesh_.indices.push_back(base + 2);
}

namespace {
// Winding: counter-clockwise seen from outside in a left-handed frame means clockwise in the
// maths sense; we simply emit both orders consistently and let the renderer cull nothing.
Vertex V(Vec3 p, Vec3 n, Color c, Vec2 uv = Vec2(0)) { return Vertex{p, n, c, uv}; }
}  // namespace

MeshBuilder& MeshBuilder::Box(Vec3 center, Vec3 size, Color color, Quat rotation) {
  const Vec3 h = size * 0.5f;
  struct Face {
    Vec3 n, u, v;
  };
  static const Face faces[6] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    // Multiplying by the half size keeps only the extent along each axis: for size {2, 4, 6} the
    // +x face gets c = {1, 0, 0}, u = {0, 0, 3} and v = {0, 2, 0}.
    const Vec3 c = f.n * h;
    const Vec3 u = f.u * h;
    const Vec3 v = f.v * h;
    const Vec3 n = rotation * f.n;
    auto P = [&](Vec3 p) { return center + rotation * p; };
    const Vertex a = V(P(c - u - v), n, color, {0, 0});
    const Vertex b = V(P(c + u - v), n, color, {1, 0});
    const Vertex d = V(P(c + u + v), n, color, {1, 1});
    const Vertex e = V(P(c - u + v), n, color, {0, 1});
    Triangle(a, b, d);
    Triangle(a, d, e);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Cylinder(Vec3 a, Vec3 b, float radiusA, Color color, int sides,
                                   float radiusB) {
  if (radiusB < 0) radiusB = radiusA;
  const Vec3 axis = b - a;
  const float len = glm::length(axis);
  // Must come before the division by `len`; a cylinder with no length or under three sides adds
  // nothing.
  if (len < 1e-6f || sides < 3) return *this;
  const Vec3 w = axis / len;
  // The helper must not be nearly parallel to the axis, or the cross product shrinks towards zero
  // and cannot be normalised reliably.
  const Vec3 helper = std::abs(w.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  const Vec3 u = glm::normalize(glm::cross(helper, w));
  const Vec3 v = glm::cross(w, u);
  for (int i = 0; i < sides; ++i) {
    const float t0 = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float t1 = 2 * engine::kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    const Vec3 d0 = u * std::cos(t0) + v * std::sin(t0);
    const Vec3 d1 = u * std::cos(t1) + v * std::sin(t1);
    const Vec3 n = glm::normalize(d0 + d1);
    const Vertex p0 = V(a + d0 * radiusA, n, color), p1 = V(a + d1 * radiusA, n, color);
    const Vertex q0 = V(b + d0 * radiusB, n, color), q1 = V(b + d1 * radiusB, n, color);
    Triangle(p0, p1, q1);
    Triangle(p0, q1, q0);
    Triangle(V(a, -w, color), V(a + d1 * radiusA, -w, color), V(a + d0 * radiusA, -w, color));
    Triangle(V(b, w, color), V(b + d0 * radiusB, w, color), V(b + d1 * radiusB, w, color));
  }
  return *this;
}

MeshBuilder& MeshBuilder::Sphere(Vec3 center, float radius, Color color, int rings, int sides,
                                 Vec3 scale) {
  // With one ring the two poles would cancel out in the summed normal; with two sides the shape
  // would collapse to a flat sheet.
  rings = std::max(rings, 2);
  sides = std::max(sides, 3);
  auto point = [&](int r, int s) {
    const float phi = engine::kPi * static_cast<float>(r) / static_cast<float>(rings);
    const float theta = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(sides);
    return Vec3(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < sides; ++s) {
      const Vec3 a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
      const Vec3 n = glm::normalize((a + b + c + d) * scale);
      auto P = [&](Vec3 p) { return center + p * radius * scale; };
      Triangle(V(P(a), n, color), V(P(b), n, color), V(P(c), n, color));
      // In the top ring a and d are both the pole, so this triangle would have no area.
      if (r > 0) Triangle(V(P(a), n, color), V(P(c), n, color), V(P(d), n, color));
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Quad(Vec3 center, Vec2 size, Vec3 normal, Color color, Vec2 uvScale) {
  const Vec3 n = glm::normalize(normal);
  // For a ground quad with normal {0, 1, 0} the helper is z, so u runs along -x and v along +z:
  // size.x is the extent in x and size.y the extent in z.
  const Vec3 helper = std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  const Vec3 u = glm::normalize(glm::cross(helper, n)) * (size.x * 0.5f);
  const Vec3 v = glm::normalize(glm::cross(n, u)) * (size.y * 0.5f);
  const Vertex a = V(center - u - v, n, color, {0, 0});
  const Vertex b = V(center + u - v, n, color, {uvScale.x, 0});
  const Vertex c = V(center + u + v, n, color, uvScale);
  const Vertex d = V(center - u + v, n, color, {0, uvScale.y});
  Triangle(a, b, c);
  Triangle(a, c, d);
  return *this;
}

engine::MeshRef MeshBuilder::Build(std::string name) const {
  // A copy, so the builder can keep growing without changing meshes already built.
  auto m = std::make_shared<engine::Mesh>(mesh_);
  m->name = std::move(name);
  return m;
}

}  // namespace content
