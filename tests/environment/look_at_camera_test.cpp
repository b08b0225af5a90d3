// Camera-facing pictures: mirrored once, then turned to the main camera every frame.
#include <gtest/gtest.h>

#include "environment/LookAtCamera.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "tests/environment/world_fixture.h"

namespace roadtest {
namespace {

// Checks a component that turns its object towards a camera. The tests place the objects through
// their transforms, let the engine take a step, and compare the picture's forward axis with the
// unit vector to the camera, where a dot product of 1 means the same direction. The picture is
// made before the cameras.
class LookAtCameraTest : public ::testing::Test {
 protected:
  // The order matters: the members below are built from earlier ones.
  engine::Engine e;
  engine::Headless h{e, 0.02f};
  GameObject& picture = e.scene().CreateObject("picture");
  horde::LookAtCamera& look = picture.AddComponent<horde::LookAtCamera>();

  Vec3 TowardsCamera(const GameObject& camera) const {
    return glm::normalize(camera.transform().position() - picture.transform().position());
  }
};

TEST_F(LookAtCameraTest, MirrorsItselfAndFollowsTheCamera) {
  GameObject& camera = e.scene().CreateObject("camera");
  camera.AddComponent<engine::Camera>();
  camera.transform().localPosition = Vec3(0, 1.6f, -5);
  picture.transform().localPosition = Vec3(2, 1, 10);
  picture.transform().localScale = Vec3(3, 3, 3);
  h.Step();
  // The scale started at 3, so an exact (-1, 1, 1) means it is set outright; flipping the old
  // value would give (-3, 3, 3).
  EXPECT_TRUE(Near(picture.transform().localScale, Vec3(-1, 1, 1), 0));
  EXPECT_NEAR(glm::dot(picture.transform().forward(), TowardsCamera(camera)), 1, 1e-5f);
  camera.transform().localPosition = Vec3(-4, 3, 2);
  h.Step();
  EXPECT_NEAR(glm::dot(picture.transform().forward(), TowardsCamera(camera)), 1, 1e-5f);
}

TEST_F(LookAtCameraTest, FacesOnlyTheMainCamera) {
  GameObject& side = e.scene().CreateObject("side camera");
  side.AddComponent<engine::Camera>().isMain = false;
  side.transform().localPosition = Vec3(10, 0, 0);
  GameObject& main = e.scene().CreateObject("main camera");
  main.AddComponent<engine::Camera>();
  main.transform().localPosition = Vec3(0, 0, -10);
  h.Step();
  EXPECT_NEAR(glm::dot(picture.transform().forward(), TowardsCamera(main)), 1, 1e-5f);
}

TEST_F(LookAtCameraTest, WithoutACameraItKeepsItsTurn) {
  picture.transform().setLocalEulerAngles(Vec3(0, 30, 0));
  const engine::Quat before = picture.transform().localRotation;
  h.Step(3);
  // The absolute value is needed because q and -q are the same turn.
  EXPECT_NEAR(std::abs(glm::dot(picture.transform().localRotation, before)), 1, 1e-6f);
}

}  // namespace
}  // namespace roadtest
