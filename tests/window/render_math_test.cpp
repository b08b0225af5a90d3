// The camera's projection in the game's left-handed world, and where pictures and particles put
// their corners.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/render_math.h"

namespace {

using engine::CameraProjection;
using engine::CameraView;
using engine::ProjectToScreen;
using engine::Quat;
using engine::QuatFromEuler;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr int kW = 540, kH = 960;

struct Case {
  const char* what;
  Vec3 cameraAt;
  Vec3 cameraEuler;
  Vec3 point;
  int side;    // -1 left half, +1 right half, 0 centre column
  int height;  // -1 lower half, +1 upper half, 0 centre row
};

TEST(RenderProjection, PointsLandOnTheSideTheyLieOnSeenFromTheCamera) {
  const Case cases[] = {
      {"right of a camera looking down +z", {0, 0, 0}, {0, 0, 0}, {1, 0, 5}, 1, 0},
      {"left of it", {0, 0, 0}, {0, 0, 0}, {-1, 0, 5}, -1, 0},
      {"above it", {0, 0, 0}, {0, 0, 0}, {0, 1, 5}, 0, 1},
      {"below it", {0, 0, 0}, {0, 0, 0}, {0, -1, 5}, 0, -1},
      {"camera raised, point on the road ahead", {0, 2, 0}, {0, 0, 0}, {0.5f, 0, 10}, 1, -1},
      // Turned right (yaw +90) the camera looks down +x and its right is -z.
      {"yawed right, point towards -z", {0, 0, 0}, {0, 90, 0}, {5, 0, -1}, 1, 0},
      {"yawed right, point towards +z", {0, 0, 0}, {0, 90, 0}, {5, 0, 1}, -1, 0},
      // Pitched down (x +30) a point straight ahead at eye height shows above the centre.
      {"pitched down", {0, 0, 0}, {30, 0, 0}, {0, 0, 5}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto view = CameraView(c.cameraAt, QuatFromEuler(c.cameraEuler));
    const auto projection = CameraProjection(60, static_cast<float>(kW) / kH, 0.05f, 200);
    const auto p = ProjectToScreen(view, projection, c.point, kW, kH);
    ASSERT_TRUE(p.visible);
    const float dx = p.pixels.x - kW / 2.0f, dy = p.pixels.y - kH / 2.0f;
    if (c.side == 0) {
      EXPECT_NEAR(dx, 0, 0.5f);
    } else {
      EXPECT_GT(dx * static_cast<float>(c.side), 10);
    }
    if (c.height == 0) {
      EXPECT_NEAR(dy, 0, 0.5f);
    } else {
      EXPECT_GT(dy * static_cast<float>(c.height), 10);
    }
  }
}

TEST(RenderProjection, FieldOfViewIsVerticalAndTheWidthFollowsTheAspect) {
  for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const auto view = CameraView(Vec3(0), Quat(1, 0, 0, 0));
    const auto projection = CameraProjection(60, aspect, 0.1f, 100);
    const float edge = std::tan(glm::radians(30.0f)) * 10;
    const auto top = ProjectToScreen(view, projection, {0, edge, 10}, w, h);
    const auto right = ProjectToScreen(view, projection, {edge * aspect, 0, 10}, w, h);
    EXPECT_NEAR(top.pixels.y, static_cast<float>(h), 0.5f);
    EXPECT_NEAR(right.pixels.x, static_cast<float>(w), 0.5f);
  }
}

TEST(RenderProjection, DepthRunsFromTheNearPlaneToTheFarOneAndNothingBehindIsVisible) {
  const auto projection = CameraProjection(60, 1, 0.5f, 50);
  auto ndcZ = [&](float z) {
    const Vec4 clip = projection * Vec4(0, 0, z, 1);
    return clip.z / clip.w;
  };
  EXPECT_NEAR(ndcZ(0.5f), -1, 1e-4f);
  EXPECT_NEAR(ndcZ(50), 1, 1e-4f);
  EXPECT_LT(ndcZ(5), ndcZ(6));
  const auto behind =
      ProjectToScreen(CameraView(Vec3(0), Quat(1, 0, 0, 0)), projection, {0, 0, -5}, kW, kH);
  EXPECT_FALSE(behind.visible);
}

TEST(RenderProjection, CameraPositionIsTakenAway) {
  const auto view = CameraView({3, 2, -7}, QuatFromEuler({0, 0, 0}));
  const Vec4 v = view * Vec4(3, 2, 1, 1);
  EXPECT_NEAR(v.x, 0, 1e-5f);
  EXPECT_NEAR(v.y, 0, 1e-5f);
  EXPECT_NEAR(v.z, 8, 1e-5f);
}

TEST(RenderCulling, SpheresWhollyOutsideTheViewAreDroppedTheRestKept) {
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    bool mayShow;
  };
  // Portrait: 60 degrees high, a little under 36 wide; clip planes 0.1 and 50.
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, 1, true},
      {"behind the eye", {0, 0, -3}, 1, false},
      {"behind but reaching past the near plane", {0, 0, -0.5f}, 1, true},
      {"beyond the far plane", {0, 0, 52}, 1, false},
      {"straddling the far plane", {0, 0, 50.5f}, 1, true},
      {"far off to the right", {8, 0, 10}, 1, false},
      {"just across the right edge", {3.5f, 0, 10}, 1, true},
      {"off to the left", {-8, 0, 10}, 1, false},
      {"above the top edge", {0, 7.5f, 10}, 1, false},
      {"reaching over the bottom edge", {0, -6.2f, 10}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(engine::SphereMayShow(c.centre, c.radius, 60, 540.0f / 960.0f, 0.1f, 50), c.mayShow);
  }
  // Landscape sees further to the side.
  EXPECT_TRUE(engine::SphereMayShow({8, 0, 10}, 1, 60, 960.0f / 540.0f, 0.1f, 50));
}

// A picture turned the way the game turns its masks (forward at the camera, mirrored along x)
// reads the right way round: its left edge on the left of the screen, its top at the top.
TEST(RenderPictures, MirroredPictureFacingTheCameraIsNotMirroredOnScreen) {
  engine::Engine e;
  engine::Headless h(e);
  auto& obj = e.scene().CreateObject("Mask");
  obj.transform().localPosition = {1, 1.5f, 6};
  const Vec3 cameraAt{0, 2, -3};
  obj.transform().LookAt(cameraAt);
  obj.transform().localScale = {-1, 1, 1};

  const auto corners = engine::PictureCorners(obj.transform().localToWorld(), {2, 1});
  const auto view = CameraView(cameraAt, QuatFromEuler({5, 0, 0}));
  const auto projection = CameraProjection(60, static_cast<float>(kW) / kH, 0.05f, 200);
  Vec2 s[4];
  for (int i = 0; i < 4; ++i) s[i] = ProjectToScreen(view, projection, corners[i], kW, kH).pixels;
  // Bottom-left, bottom-right, top-right, top-left.
  EXPECT_LT(s[0].x, s[1].x);
  EXPECT_LT(s[3].x, s[2].x);
  EXPECT_LT(s[0].y, s[3].y);
  EXPECT_LT(s[1].y, s[2].y);
  // Two units wide, one high.
  EXPECT_NEAR(glm::length(corners[1] - corners[0]), 2, 1e-4f);
  EXPECT_NEAR(glm::length(corners[3] - corners[0]), 1, 1e-4f);
}

TEST(RenderPictures, ParticleSquareLiesAlongTheCameraAxes) {
  const Vec3 right{0, 0, -1}, up{0, 1, 0};
  const auto c = engine::FacingCorners({1, 2, 3}, 0.5f, right, up);
  EXPECT_EQ(c[0], Vec3(1, 1.75f, 3.25f));
  EXPECT_EQ(c[1], Vec3(1, 1.75f, 2.75f));
  EXPECT_EQ(c[2], Vec3(1, 2.25f, 2.75f));
  EXPECT_EQ(c[3], Vec3(1, 2.25f, 3.25f));
}

}  // namespace
