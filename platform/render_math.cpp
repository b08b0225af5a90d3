/*
 * Builds camera view and projection matrices, maps world points to pixels, rejects spheres outside
 * the view and lays out picture corners. The functions keep no state; CameraView's matrix gives
 * the space in which the projection and the sphere test work.
 */
#include "platform/render_math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Mat4 CameraView(Vec3 position, Quat rotation) {
  const Mat4 placement = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
  return glm::inverse(placement);
}

Mat4 CameraProjection(float fovYDegrees, float aspect, float nearClip, float farClip) {
  // Left-handed, because view space looks down +z; a right-handed projection would mirror x.
  return glm::perspectiveLH_NO(glm::radians(fovYDegrees), aspect > 0 ? aspect : 1.0f, nearClip,
                               farClip);
}

ScreenPoint ProjectToScreen(const Mat4& view, const Mat4& projection, Vec3 world, int width,
                            int height) {
  const Vec4 v = view * Vec4(world, 1);
  const Vec4 clip = projection * v;
  ScreenPoint out;
  out.depth = v.z;
  out.visible = clip.w > 0;
  // With CameraProjection's matrix clip.w equals the view depth, so zero means a point level with
  // the eye and the division is skipped, leaving pixels at (0, 0). A point behind the eye still
  // gets pixels, so check `visible` before using them.
  if (clip.w == 0) return out;
  const Vec2 ndc = Vec2(clip) / clip.w;
  out.pixels = (ndc * 0.5f + 0.5f) * Vec2(static_cast<float>(width), static_cast<float>(height));
  return out;
}

bool SphereMayShow(Vec3 c, float radius, float fovYDegrees, float aspect, float nearClip,
                   float farClip) {
  if (c.z + radius < nearClip || c.z - radius > farClip) return false;
  // At 90 degrees and aspect 1 both tangents are 1. A centre at x 6, z 4 gives 6 - 4 = 2, more
  // than 1.41 for radius 1 (rejected) but less than 2.83 for radius 2 (kept).
  const float ty = std::tan(glm::radians(fovYDegrees) / 2);
  const float tx = ty * (aspect > 0 ? aspect : 1.0f);
  // Distance past a side plane through the eye: |x| - z tan, over the plane normal's length.
  if (std::abs(c.x) - c.z * tx > radius * std::sqrt(1 + tx * tx)) return false;
  if (std::abs(c.y) - c.z * ty > radius * std::sqrt(1 + ty * ty)) return false;
  return true;
}

std::array<Vec3, 4> PictureCorners(const Mat4& localToWorld, Vec2 size) {
  const Vec2 h = size * 0.5f;
  auto at = [&](float x, float y) { return Vec3(localToWorld * Vec4(x, y, 0, 1)); };
  return {at(-h.x, -h.y), at(h.x, -h.y), at(h.x, h.y), at(-h.x, h.y)};
}

std::array<Vec3, 4> FacingCorners(Vec3 centre, float size, Vec3 cameraRight, Vec3 cameraUp) {
  const Vec3 r = cameraRight * (size * 0.5f);
  const Vec3 u = cameraUp * (size * 0.5f);
  return {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
}

}  // namespace engine
