// World maths for the engine: x right, y up, z forward (the running direction).
// Rotations are quaternions; Euler angles are degrees applied z, then x, then y.
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Red, green, blue, alpha in 0..1.
using Color = glm::vec4;

inline constexpr float kPi = 3.14159265358979323846f;

// Rotation from Euler degrees: about z first, then x, then y (yaw last).
Quat QuatFromEuler(Vec3 eulerDegrees);
// Euler degrees (each in 0..360) of a rotation, inverse of QuatFromEuler.
Vec3 EulerFromQuat(Quat q);
// Rotation whose forward (+z) looks along `direction` with `up` kept as close to up as it can.
Quat LookRotation(Vec3 direction, Vec3 up = Vec3(0, 1, 0));

inline Vec3 Forward(Quat q) { return q * Vec3(0, 0, 1); }
inline Vec3 Right(Quat q) { return q * Vec3(1, 0, 0); }
inline Vec3 Up(Quat q) { return q * Vec3(0, 1, 0); }

}  // namespace engine
