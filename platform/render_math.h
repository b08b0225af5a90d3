// Camera and billboard maths for the renderer, free of any graphics API so it can be tested.
//
// The world is left-handed: x right, y up, z forward. A camera looks down its own +z, so its
// view space keeps that frame (x right, y up, z into the screen) and the projection maps view z
// in [near, far] to clip depth -1..1 (OpenGL's range).
#pragma once

#include <array>

#include "platform/math.h"

namespace engine {

// World to view: the inverse of the camera's placement (position and rotation, no scale).
Mat4 CameraView(Vec3 position, Quat rotation);
// View to clip space; `fovYDegrees` is the vertical field of view, `aspect` width / height.
Mat4 CameraProjection(float fovYDegrees, float aspect, float nearClip, float farClip);

// Where a world point lands on a screen of `width` x `height` pixels (origin bottom-left, y up),
// and its view depth; `visible` is false behind the camera.
struct ScreenPoint {
  Vec2 pixels{0, 0};
  float depth = 0;
  bool visible = false;
};
ScreenPoint ProjectToScreen(const Mat4& view, const Mat4& projection, Vec3 world, int width,
                            int height);

// Whether a sphere (centre in view space, as CameraView gives it) may show through a camera
// with this vertical field of view, aspect and clip planes. False only when it lies wholly
// outside one side of the view; spheres across a corner may pass.
bool SphereMayShow(Vec3 viewCentre, float radius, float fovYDegrees, float aspect, float nearClip,
                   float farClip);

// Corners of a flat picture `size` wide and high, centred on its object and lying in the
// object's x-y plane: bottom-left, bottom-right, top-right, top-left in world space. The
// picture's left edge is on local -x, its top on local +y.
std::array<Vec3, 4> PictureCorners(const Mat4& localToWorld, Vec2 size);
// Corners of a square of side `size` facing the camera, in the same order.
std::array<Vec3, 4> FacingCorners(Vec3 centre, float size, Vec3 cameraRight, Vec3 cameraUp);

}  // namespace engine
