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
  // The turn about z, then x, then y, each an axis-angle quaternion: qy * qx * qz. Every
  // opponent poses seven joints a frame with this, so the product is written out, keeping the
  // plain product's result bit for bit (a test holds the two together).
  if (e.x == 0 && e.y == 0 && e.z == 0) return Quat(1, 0, 0, 0);  // what it gives, signs too
  const Vec3 half = glm::radians(e) * 0.5f;
  // sin(+-0) is +-0 and cos(+-0) is 1; poses are full of zero angles.
  float sx = half.x, cx = 1, sy = half.y, cy = 1, sz = half.z, cz = 1;
  if (half.x != 0) {
    sx = std::sin(half.x);
    cx = std::cos(half.x);
  }
  if (half.y != 0) {
    sy = std::sin(half.y);
    cy = std::cos(half.y);
  }
  if (half.z != 0) {
    sz = std::sin(half.z);
    cz = std::cos(half.z);
  }
  const auto plain = [&] {
    const Quat qz(cz, Vec3(0, 0, 1) * sz), qx(cx, Vec3(1, 0, 0) * sx), qy(cy, Vec3(0, 1, 0) * sy);
    return glm::normalize(qy * qx * qz);
  };
  if (!std::isfinite(e.x + e.y + e.z)) return plain();
  // The plain product's other terms have a zero factor (the axes' zero components). A zero
  // added to a non-zero sum leaves it as it is, so the two agree wherever this one gives no
  // zero component; where it does, only the zero's sign may differ.
  const float w = cy * cx, x = cy * sx, y = sy * cx, z = -(sy * sx);
  const Quat q(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz);
  if (q.w != 0 && q.x != 0 && q.y != 0 && q.z != 0) return glm::normalize(q);
  // A turn about x alone: the plain product's zeros all come out +0.
  if (e.y == 0 && e.z == 0 && sx != 0) return glm::normalize(Quat(cx, sx, 0, 0));
  return plain();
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
