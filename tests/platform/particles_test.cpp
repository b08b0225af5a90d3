// Particle effects: bursts in a cone, motion under gravity, expiry, size and colour over life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/particles.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Particle;
using engine::ParticleSystem;
using engine::Vec3;

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
// the clamp. Neither vector may be zero, as it cannot be normalized.
float AngleDegrees(Vec3 a, Vec3 b) {
  float c = glm::dot(glm::normalize(a), glm::normalize(b));
  return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

class ParticlesTest : public ::testing::Test {
 protected:
  Engine e;
  GameObject& obj = e.scene().CreateObject("muzzle");
  // The two references are set up in declaration order: the engine first, then the object in its
  // scene, then the effect on that object. Reordering these members would use one before it
  // exists.
  ParticleSystem& fx = obj.AddComponent<ParticleSystem>();
};

TEST_F(ParticlesTest, BurstLeavesFromTheEffectWithinItsCone) {
  obj.transform().localPosition = {1, 2, 3};
  obj.transform().setLocalEulerAngles({0, 90, 0});  // local forward is world +x
  fx.settings.burstCount = 40;
  fx.settings.direction = {0, 0, 1};
  fx.settings.spreadDegrees = 30;
  fx.settings.speedMin = 2;
  fx.settings.speedMax = 4;
  fx.Play();
  ASSERT_EQ(fx.particles().size(), 40u);
  EXPECT_TRUE(fx.isPlaying());
  float widest = 0;
  for (const Particle& p : fx.particles()) {
    EXPECT_NEAR(glm::distance(p.position, Vec3(1, 2, 3)), 0, 1e-4f);
    float speed = glm::length(p.velocity);
    EXPECT_GE(speed, 2 - 1e-4f);
    EXPECT_LE(speed, 4 + 1e-4f);
    // The cone's axis is the local direction +z turned by the object's 90° yaw, so angles are
    // measured from world +x. The extra 0.01° below allows for rounding.
    float angle = AngleDegrees(p.velocity, {1, 0, 0});
    EXPECT_LE(angle, 30.01f);
    widest = std::max(widest, angle);
  }
  EXPECT_GT(widest, 10) << "the burst spreads over the cone, not along its axis only";
}

TEST_F(ParticlesTest, SecondPlayAddsABurstToTheOneInFlight) {
  fx.settings.burstCount = 5;
  fx.Play();
  fx.Play();
  EXPECT_EQ(fx.particles().size(), 10u);
  fx.Stop();
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticlesTest, ParticlesExpireAtTheEndOfTheirLife) {
  fx.settings.burstCount = 8;
  fx.settings.lifetime = 0.5f;
  fx.Play();
  // Three frames bring the age to 0.375, short of 0.5. The fourth makes it exactly 0.5, since
  // 0.125 has no rounding error in a float, so a particle expires on reaching its lifetime, not
  // only after passing it.
  for (int i = 0; i < 3; ++i) e.Frame(0.125f);
  EXPECT_EQ(fx.particles().size(), 8u);
  EXPECT_NEAR(fx.particles().front().age, 0.375f, 1e-5f);
  e.Frame(0.125f);
  EXPECT_TRUE(fx.particles().empty());
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticlesTest, GravityBendsTheFlightAndPauseFreezesIt) {
  fx.settings.burstCount = 1;
  fx.settings.spreadDegrees = 0;
  // Equal speed limits and no spread take the randomness out, so the numbers below can be exact.
  fx.settings.speedMin = fx.settings.speedMax = 2;
  fx.settings.gravity = 8;
  fx.settings.lifetime = 5;
  fx.Play();
  e.Frame(0.125f);
  // This has to be a copy: a reference into the list would be compared with itself after the
  // paused frame.
  Particle p = fx.particles().front();
  EXPECT_NEAR(p.velocity.y, 1, 1e-5f);
  // The step changes the vertical speed by 8 × 0.125 = 1, and the move uses the speed after that
  // change: 1 × 0.125 = 0.125.
  EXPECT_NEAR(p.position.y, 0.125f, 1e-5f);
  e.time().timeScale = 0;
  e.Frame(0.125f);
  EXPECT_EQ(fx.particles().front().position, p.position);
  EXPECT_EQ(fx.particles().front().age, p.age);
}

TEST_F(ParticlesTest, SizeAndColourFollowTheLife) {
  fx.settings.sizeStart = 0.4f;
  fx.settings.sizeEnd = 0.0f;
  fx.settings.colorStart = {1, 0, 0, 1};
  fx.settings.colorEnd = {0, 0, 1, 0};
  Particle p;
  p.lifetime = 0.5f;
  // The age is a quarter of the lifetime, so size is 0.4 × 0.75 = 0.3, and red and alpha have each
  // gone a quarter of the way from 1 to 0.
  p.age = 0.125f;
  EXPECT_NEAR(fx.SizeOf(p), 0.3f, 1e-5f);
  EXPECT_NEAR(fx.ColorOf(p).r, 0.75f, 1e-5f);
  EXPECT_NEAR(fx.ColorOf(p).a, 0.75f, 1e-5f);
  p.age = 2;
  EXPECT_NEAR(fx.SizeOf(p), 0, 1e-6f) << "held at the end value past the end";
  EXPECT_NEAR(fx.ColorOf(p).b, 1, 1e-6f);
}

TEST(ParticlesAwake, PlayOnAwakeBurstsWhereTheBuildPlacedIt) {
  Engine e;
  // Inside the build the new effect does not wake yet, so the settings and the position given
  // after AddComponent still count when EndBuild sets off the burst.
  e.scene().BeginBuild();
  GameObject& o = e.scene().CreateObject("blood");
  auto& fx = o.AddComponent<ParticleSystem>();
  fx.settings.playOnAwake = true;
  fx.settings.burstCount = 6;
  o.transform().localPosition = {0, 1, 5};
  EXPECT_FALSE(fx.isPlaying());
  e.scene().EndBuild();
  ASSERT_EQ(fx.particles().size(), 6u);
  EXPECT_NEAR(glm::distance(fx.particles().front().position, Vec3(0, 1, 5)), 0, 1e-5f);
}

}  // namespace
