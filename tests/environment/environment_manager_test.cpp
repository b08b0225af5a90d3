// The road: where strips are laid, when one is replaced, where its walls stand, and when and
// how the finish line comes up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "environment/SingleTerrain.h"
#include "platform/render.h"
#include "tests/environment/world_fixture.h"

namespace roadtest {
namespace {

// A bare strip: terrain W x L, the strip component and two walls of the given scales.
engine::TemplateRef TestStrip(float width, float length, Vec3 leftScale = Vec3(0.4f, 1, 300),
                              Vec3 rightScale = Vec3(0.4f, 1, 300)) {
  // The sizes are captured by copy because the build function runs later, each time a strip is
  // instantiated, when this call's arguments are gone.
  return std::make_shared<const engine::Template>(engine::Template{
      "test_strip", [=](GameObject& root) {
        root.AddComponent<engine::Terrain>().size = Vec3(width, 10, length);
        GameObject& left = root.scene().CreateObject("LeftWall", &root.transform());
        left.transform().localScale = leftScale;
        GameObject& right = root.scene().CreateObject("RightWall", &root.transform());
        right.transform().localScale = rightScale;
        auto& strip = root.AddComponent<horde::SingleTerrain>();
        strip.leftWall = left.ref();
        strip.rightWall = right.ref();
      }});
}

// Tests see the road from two sides: the manager's own list in `ground->terrains`, and the objects
// really standing under `environmentParent`, which `Strips` collects.
class EnvironmentManagerTest : public WorldFixture {
 protected:
  // Leaves out children already marked for removal, since destruction is deferred. Callers rely on
  // child order: the older strip, under the player, comes first.
  std::vector<GameObject*> Strips() const {
    std::vector<GameObject*> out;
    for (engine::Transform* t : environmentParent->transform().children())
      if (!t->gameObject().destroyRequested()) out.push_back(&t->gameObject());
    return out;
  }
  // Steps until the finish line exists; the frames it took, or -1.
  int FramesUntilFinishLine(int limit) {
    // Counts from 1, so the result is the number of frames stepped, including the one in which the
    // line appeared.
    for (int i = 1; i <= limit; ++i) {
      h.Step();
      if (ground->CreatedFinishLine()) return i;
    }
    return -1;
  }
};

TEST_F(EnvironmentManagerTest, LaysTwoStripsFromTheTemplatesTerrain) {
  ground->terrainPrefab = TestStrip(200, 300);
  ground->InitGround();
  EXPECT_FLOAT_EQ(ground->GetTerrainWidth(), 200);
  EXPECT_FLOAT_EQ(ground->GetTerrainLenght(), 300);
  ASSERT_TRUE(ground->terrainDatas);
  EXPECT_TRUE(Near(ground->terrainDatas->size, Vec3(200, 10, 300), 0));
  ASSERT_EQ(ground->terrains.size(), 2u);
  // The road is centred on world x 0, so a strip 200 wide has its origin at -100; the second
  // starts one length, 300, further on.
  EXPECT_TRUE(Near(ground->terrains[0]->transform().position(), Vec3(-100, 0, 0), 0));
  EXPECT_TRUE(Near(ground->terrains[1]->transform().position(), Vec3(-100, 0, 300), 0));
  for (const auto& strip : ground->terrains) {
    EXPECT_EQ(&strip->transform().parent()->gameObject(), environmentParent);
    // A quaternion and its negative are the same rotation, so the absolute dot product with the
    // identity must be 1 for an unrotated strip.
    EXPECT_NEAR(std::abs(glm::dot(strip->transform().rotation(), engine::Quat(1, 0, 0, 0))), 1,
                1e-6f);
  }
  // The order counts the strips laid so far and gives the next one its place: at 2, the next goes
  // to z = 2 x 300 = 600.
  EXPECT_EQ(ground->CurrentTerrainOrder(), 2);
  EXPECT_EQ(ground->LastSpawnedTerrain(), ground->terrains[1]);
}

TEST_F(EnvironmentManagerTest, AStripGoesOnlyOnceThePlayerIsMoreThanItsLengthPast) {
  ground->terrainPrefab = TestStrip(200, 300);
  ground->InitGround();
  const engine::Ref<GameObject> first = ground->terrains[0], second = ground->terrains[1];
  PlacePlayer({0, 0, 300});  // exactly L past the first strip's near edge
  h.Step(3);
  EXPECT_TRUE(first);
  EXPECT_EQ(ground->CurrentTerrainOrder(), 2);

  // The limit is strict: at 300 the strip stays, at 300.01 it goes within a single frame.
  PlacePlayer({0, 0, 300.01f});
  h.Step();
  EXPECT_FALSE(first);
  ASSERT_EQ(ground->terrains.size(), 2u);
  // The removed strip leaves the list, the survivor moves to the front and the replacement is
  // appended, so the list stays ordered from near to far.
  EXPECT_EQ(ground->terrains[0], second);
  EXPECT_TRUE(Near(ground->terrains[1]->transform().position(), Vec3(-100, 0, 600), 0));
  EXPECT_EQ(ground->CurrentTerrainOrder(), 3);
  h.Step(3);
  EXPECT_EQ(ground->CurrentTerrainOrder(), 3) << "a strip reports itself once";

  // The second strip starts at 300, so its limit is 600. Its replacement is the fourth laid and
  // lands at 3 x 300 = 900.
  PlacePlayer({0, 0, 600.5f});
  h.Step();
  EXPECT_FALSE(second);
  EXPECT_TRUE(Near(ground->LastSpawnedTerrain()->transform().position(), Vec3(-100, 0, 900), 0));
}

TEST_F(EnvironmentManagerTest, TwoStripsUnderAndAheadOfTheRunningPlayer) {
  ground->terrainPrefab = content::GroundStripTemplate("night");
  ground->InitGround();
  const float length = ground->GetTerrainLenght();
  // The player advances a little each frame over twenty strip lengths, so a replacement that came
  // even one frame late would fail the checks below.
  for (float z = 0; z < 20 * length; z += 0.37f) {
    PlacePlayer({0, 0, z});
    h.Step();
    const std::vector<GameObject*> strips = Strips();
    ASSERT_EQ(strips.size(), 2u) << "at z " << z;
    const float under = strips[0]->transform().position().z;
    EXPECT_LE(under, z);
    // Equality is allowed because a strip stays while the player is exactly at its far edge.
    EXPECT_GE(under + length, z);
    EXPECT_FLOAT_EQ(strips[1]->transform().position().z, under + length);
  }
}

TEST_F(EnvironmentManagerTest, LeftoversUnderTheParentAreClearedAndTheTerrainIsReadElsewhere) {
  GameObject& leftover = e.scene().CreateObject("editor strip", &environmentParent->transform());
  const engine::Ref<GameObject> leftoverRef = leftover.ref();
  ground->terrainPrefab = TestStrip(200, 300);
  ground->InitGround();
  h.Step();
  EXPECT_FALSE(leftoverRef);
  EXPECT_EQ(Strips().size(), 2u);
  // This raw count also includes children awaiting removal, so it shows that the leftover is
  // really gone and that the object holding `terrainDatas` is not parented here.
  EXPECT_EQ(environmentParent->transform().childCount(), 2);
  ASSERT_TRUE(ground->terrainDatas);
  EXPECT_FALSE(ground->terrainDatas->gameObject().activeInHierarchy());
}

TEST_F(EnvironmentManagerTest, ARemovedStripIsReplacedEvenIfItWasNotListed) {
  ground->terrainPrefab = TestStrip(200, 300);
  ground->InitGround();
  // Created without a parent and never added to `terrains`, so the manager cannot find it in its
  // list.
  GameObject& stray =
      e.scene().Instantiate(*ground->terrainPrefab, Vec3(0), engine::Quat(1, 0, 0, 0));
  const engine::Ref<GameObject> strayRef = stray.ref();
  ground->TerrainDeprecated(strayRef);
  h.Step();
  EXPECT_FALSE(strayRef) << "removed at the end of the frame";
  // Nothing was taken off the list, yet a replacement was still laid: the two original strips plus
  // one.
  EXPECT_EQ(ground->terrains.size(), 3u);
  EXPECT_EQ(ground->CurrentTerrainOrder(), 3);
}

struct WallCase {
  float lane;  // the player's steering half-width S
  Vec3 left, right;
};

class Walls : public EnvironmentManagerTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(Walls, StandOneThicknessOutsideTheLaneOnTheGround) {
  const WallCase& c = GetParam();
  // Set before the strips are laid, because the walls are placed from this half-width.
  player->sideWayWalkLimitation = c.lane;
  ground->terrainPrefab = TestStrip(200, 300, c.left, c.right);
  ground->InitGround();
  h.Step();
  for (const auto& strip : ground->terrains) {
    auto* s = strip->GetComponent<horde::SingleTerrain>();
    // With a lane of 4.5 and a wall 0.4 thick, local x is 100 - 0.4 - 4.5 = 95.1, which is world x
    // -4.9 once the strip's -100 is added. The height is half the wall's scale, and 150 is the
    // middle of the strip's length.
    EXPECT_TRUE(Near(s->leftWall->transform().localPosition,
                     Vec3(100 - c.left.x - c.lane, c.left.y / 2, 150), 1e-4f));
    EXPECT_TRUE(Near(s->rightWall->transform().localPosition,
                     Vec3(100 + c.right.x + c.lane, c.right.y / 2, 150), 1e-4f));
    // Seen from the road: the centre line at world x 0, the walls either side of it.
    EXPECT_NEAR(s->leftWall->transform().position().x, -c.left.x - c.lane, 1e-4f);
    EXPECT_NEAR(s->rightWall->transform().position().x, c.right.x + c.lane, 1e-4f);
  }
}

// The second case gives the two walls different thicknesses and heights, so swapping left and
// right would fail; the third has a lane of zero width.
INSTANTIATE_TEST_SUITE_P(EnvironmentManager, Walls,
                         ::testing::Values(WallCase{4.5f, {0.4f, 1, 300}, {0.4f, 1, 300}},
                                           WallCase{25, {1, 3, 300}, {2, 0.5f, 300}},
                                           WallCase{0, {0.25f, 1.2f, 300}, {0.25f, 1.2f, 300}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(EnvironmentManagerTest, TheFinishLineComesUpAtTheFirstCheckWithinFifteen) {
  level->levelDistance = 40;
  // Exactly 15 short of the line at 40, which shows that the limit itself counts as within range.
  PlacePlayer({0, 0, 25});
  // The manager first runs in frame 1; its first check is one second after that.
  const int frames = FramesUntilFinishLine(200);
  // A frame lasts 0.02 s, so one second is 50 frames and the check falls at about frame 51, with a
  // frame of slack either way.
  EXPECT_GE(frames, 50);
  EXPECT_LE(frames, 52);
  GameObject& line = *ground->CreatedFinishLine();
  EXPECT_EQ(line.tag, "FinishLine");
  EXPECT_EQ(line.transform().parent(), nullptr);
  EXPECT_FLOAT_EQ(line.transform().position().x, 0);
  EXPECT_FLOAT_EQ(line.transform().position().z, 40);
  // It rises from 15 below the road over one second, bouncing to rest.
  for (int k = 1; k <= 60; ++k) {
    // The rise has already advanced one frame when the line is first seen, hence k starts at 1.
    // From k = 50 the time is held at 1, so the last ten passes check that the line stays at rest.
    const float t = std::min(1.0f, 0.02f * static_cast<float>(k));
    EXPECT_NEAR(line.transform().position().y,
                -15 + 15 * engine::Evaluate(engine::Ease::OutBounce, t), 2e-3f)
        << "at " << t << " s";
    h.Step();
  }
  EXPECT_FLOAT_EQ(line.transform().position().y, 0);
  // Six more seconds with the player still in range would cover a dozen further checks, and none
  // may raise a second line.
  h.Step(300);
  EXPECT_EQ(CountNamed("finish_line"), 1) << "raised once per game";
}

TEST_F(EnvironmentManagerTest, TheFinishLineWaitsForTheNextHalfSecondCheck) {
  level->levelDistance = 100;
  // The line is 15.1 away, just out of range, so the three checks in these 105 frames must all
  // pass it over.
  PlacePlayer({0, 0, 84.9f});
  EXPECT_EQ(FramesUntilFinishLine(105), -1);  // checks at about 1 s and 1.5 s and 2 s
  PlacePlayer({0, 0, 85});
  const int frames = FramesUntilFinishLine(100);
  // Checks fall at about frames 51, 76, 101 and 126; with 105 already stepped, the next is some 21
  // frames away.
  EXPECT_GE(frames, 20);  // the next check is half a second after the last one
  EXPECT_LE(frames, 26);
  ASSERT_TRUE(ground->CreatedFinishLine());
  EXPECT_FLOAT_EQ(ground->CreatedFinishLine()->transform().position().z, 100);
  // Fifty frames are the full second of the rise, so the line must have reached the road.
  h.Step(50);
  EXPECT_FLOAT_EQ(ground->CreatedFinishLine()->transform().position().y, 0);
}

TEST_F(EnvironmentManagerTest, TheFinishLineDoesNotCareAboutTheGameState) {
  level->levelDistance = 10;
  game->gameState = horde::GameState::GameEnd;
  // Sixty frames are enough to include the first check, at about frame 51.
  EXPECT_GT(FramesUntilFinishLine(60), 0);
}

}  // namespace
}  // namespace roadtest
