/*
 * Emits bursts of particles and moves them in world space until they expire. Play adds a burst to
 * those still alive, Update ages, moves and drops them, and size and colour are worked out on
 * request from the share of life used.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace engine {

namespace {

// A unit direction picked evenly over the cap of directions within `spreadDegrees` of `axis`.
Vec3 DirectionInCone(Random& random, Vec3 axis, float spreadDegrees) {
  const float spread = glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f));
  // Drawing the cosine evenly, not the angle, keeps directions from crowding around the axis: 60
  // degrees draws from 0.5 to 1, and 180 covers the whole sphere.
  const float cosTheta = random.Range(std::cos(spread), 1.0f);
  const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
  const float phi = random.Range(0.0f, 2 * kPi);
  // Any two axes square to `axis` will do; pick a helper that is not parallel to it.
  const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  const Vec3 u = glm::normalize(glm::cross(axis, helper));
  const Vec3 v = glm::cross(axis, u);
  return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

float LifeFraction(const Particle& p) {
  // A lifetime of zero counts as fully used, which avoids dividing by it.
  return p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

void ParticleSystem::Play() {
  Random& random = engine().random();
  const Vec3 origin = transform().position();
  Vec3 axis = transform().rotation() * settings.direction;
  // Normalizing a zero direction would give NaN, so it falls back to world up.
  axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(0, 1, 0);
  const float lo = std::min(settings.speedMin, settings.speedMax);
  const float hi = std::max(settings.speedMin, settings.speedMax);
  const int count = std::max(0, settings.burstCount);
  particles_.reserve(particles_.size() + count);
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    p.velocity = DirectionInCone(random, axis, settings.spreadDegrees) * random.Range(lo, hi);
    p.lifetime = settings.lifetime;
    particles_.push_back(p);
  }
}

void ParticleSystem::Stop() { particles_.clear(); }

float ParticleSystem::SizeOf(const Particle& p) const {
  const float k = LifeFraction(p);
  // Halfway through life, 0.1 to 0.02 gives 0.06.
  return settings.sizeStart + (settings.sizeEnd - settings.sizeStart) * k;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  return glm::mix(settings.colorStart, settings.colorEnd, LifeFraction(p));
}

void ParticleSystem::Awake() {
  if (settings.playOnAwake) Play();
}

void ParticleSystem::Update() {
  const float dt = engine().time().deltaTime;
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position: from rest, gravity 10 and a 0.1 s frame give -1, then a
    // move of -0.1.
    p.velocity.y -= settings.gravity * dt;
    p.position += p.velocity * dt;
  }
  // Age equal to lifetime already expires, so a particle with zero lifetime goes at its first
  // Update.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
}

}  // namespace engine
