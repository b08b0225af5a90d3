// What the renderer draws: cameras, meshes, sprites, terrain and the scene's fog and light.
#pragma once

#include "platform/assets.h"
#include "platform/object.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.05f;
  float farClip = 200;
  Color background{0.1f, 0.1f, 0.12f, 1};
  bool isMain = true;
};

// What the renderer draws. It asks each object for these once a frame, not once per kind, since
// most objects of a scene draw nothing.
class Drawable : public Component {
 public:
  enum class Kind { Mesh, Sprite, Particles };
  explicit Drawable(Kind kind) : Component(Draws{}), drawableKind(kind) {}
  const Kind drawableKind;
};

class MeshRenderer : public Drawable {
 public:
  MeshRenderer() : Drawable(Kind::Mesh) {}
  MeshRef mesh;
  Color color{1, 1, 1, 1};  // multiplies the vertex colours
  Material material;
  // Drawn in the camera's space after the world (the weapon), so it never clips into it.
  bool viewSpace = false;
};

// A flat picture facing its own forward axis, `size` world units wide and high.
class SpriteRenderer : public Drawable {
 public:
  SpriteRenderer() : Drawable(Kind::Sprite) {}
  Sprite sprite;
  Material material;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};
};

// A ground strip's terrain: its data size gives the strip's width (x) and length (z).
class Terrain : public Component {
 public:
  Vec3 size{250, 10, 250};
};

struct RenderSettings {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStart = 10;
  float fogEnd = 60;
  Vec3 lightDirection{-0.3f, -1.0f, 0.4f};
  Color lightColor{1, 1, 1, 1};
  Color ambient{0.45f, 0.45f, 0.5f, 1};
};

}  // namespace engine
