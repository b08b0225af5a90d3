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
  const Quat qz = glm::angleAxis(glm::radians(e.z), Vec3(0, 0, 1));
  const Quat qx = glm::angleAxis(glm::radians(e.x), Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(glm::radians(e.y), Vec3(0, 1, 0));
  return glm::normalize(qy * qx * qz);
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
