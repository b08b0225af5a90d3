// Builds low-poly meshes from boxes, cylinders and spheres with vertex colours. Every model in
// the game (guns, zombies, road, props) is made this way.
#pragma once

#include <string>

#include "platform/assets.h"

namespace content {

class MeshBuilder {
 public:
  // An axis-aligned box (before `rotation`) with flat-shaded faces.
  MeshBuilder& Box(engine::Vec3 center, engine::Vec3 size, engine::Color color,
                   engine::Quat rotation = engine::Quat(1, 0, 0, 0));
  // A cylinder from `a` to `b` with `sides` flat sides; `radiusB` < 0 means the same as `radiusA`.
  MeshBuilder& Cylinder(engine::Vec3 a, engine::Vec3 b, float radiusA, engine::Color color,
                        int sides = 8, float radiusB = -1);
  // A faceted sphere (stretched by `scale`).
  MeshBuilder& Sphere(engine::Vec3 center, float radius, engine::Color color, int rings = 4,
                      int sides = 6, engine::Vec3 scale = engine::Vec3(1));
  // A flat quad facing +normal, for ground strips and markings.
  MeshBuilder& Quad(engine::Vec3 center, engine::Vec2 size, engine::Vec3 normal,
                    engine::Color color, engine::Vec2 uvScale = engine::Vec2(1));
  engine::MeshRef Build(std::string name) const;

 private:
  void Triangle(const engine::Vertex& a, const engine::Vertex& b, const engine::Vertex& c);
  engine::Mesh mesh_;
};

// The colour scaled by `factor` (keeps alpha), for shading variants of a palette colour.
engine::Color Shade(engine::Color c, float factor);

}  // namespace content
