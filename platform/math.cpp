#include "platform/math.h"

#include <cmath>

namespace engine {

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}
}  // namespace

Quat QuatFromEuler(Vec3 e) {
  // The turn about z, then x, then y, each an axis-angle quaternion. Every opponent poses seven
  // joints a frame with this, so the product is written out below; it keeps the result of the
  // plain product bit for bit.
  if (e.x == 0 && e.y == 0 && e.z == 0) return Quat(1, 0, 0, 0);  // what it gives, signs too
  const Vec3 half = glm::radians(e) * 0.5f;
  const float sx = std::sin(half.x), cx = std::cos(half.x);
  const float sy = std::sin(half.y), cy = std::cos(half.y);
  const float sz = std::sin(half.z), cz = std::cos(half.z);
  // Sines this large keep every product below far from underflow (no float's cosine is under
  // 1.6e-9 in size).
  constexpr float kLargeEnough = 1e-12f;
  if (!(std::abs(sx) >= kLargeEnough && std::abs(sy) >= kLargeEnough &&
        std::abs(sz) >= kLargeEnough)) {
    // A zero (or tiny, or not finite) angle: the terms the written-out product leaves away are
    // zeros whose signs can still reach the result, so multiply in full.
    const Quat qz(cz, Vec3(0, 0, 1) * sz), qx(cx, Vec3(1, 0, 0) * sx), qy(cy, Vec3(0, 1, 0) * sy);
    return glm::normalize(qy * qx * qz);
  }
  // Every term dropped here is a signed zero added to a non-zero term, which leaves it as it is.
  const float w = cy * cx, x = cy * sx, y = sy * cx, z = -(sy * sx);
  return glm::normalize(Quat(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz));
}

Vec3 EulerFromQuat(Quat q) {
  // R = Ry * Rx * Rz; read the angles back from the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  const float sinX = -m[2][1];
  float x, y, z;
  if (std::abs(sinX) < 0.99999f) {
    x = std::asin(glm::clamp(sinX, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = sinX > 0 ? kPi / 2 : -kPi / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return Vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

Quat LookRotation(Vec3 direction, Vec3 up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = direction / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
