// Particle effects, enough for a muzzle flash, a blood splash and an explosion.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/render.h"

namespace engine {

struct ParticleSettings {
  int burstCount = 20;    // particles emitted by one Play
  float lifetime = 0.5f;  // seconds
  float speedMin = 1, speedMax = 3;
  float sizeStart = 0.1f, sizeEnd = 0.02f;
  Color colorStart{1, 1, 1, 1};
  Color colorEnd{1, 1, 1, 0};
  Vec3 direction{0, 1, 0};   // main direction in the effect's local space
  float spreadDegrees = 45;  // cone around it
  float gravity = 0;         // world units per second squared, downwards
  bool playOnAwake = false;
  bool additive = true;
};

struct Particle {
  Vec3 position;  // world
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Drawable {
 public:
  ParticleSystem() : Drawable(Kind::Particles) {}
  ParticleSettings settings;
  void Play();
  void Stop();
  bool isPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Size and colour of a particle for drawing.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

  void Awake() override;
  void Update() override;

 private:
  std::vector<Particle> particles_;
};

}  // namespace engine
