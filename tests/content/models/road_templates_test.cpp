// The road's templates: strips that keep their props off the lane, the finish line across the
// lane, the ammunition crate, the grenade and the effects, all registered under their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/models/catalogue_content.h"
#include "content/models/road_templates.h"
#include "environment/AutoDestroyer.h"
#include "environment/SingleTerrain.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "tests/environment/world_fixture.h"

namespace roadtest {
namespace {

// Extent of a mesh drawn by `renderer`, in its strip's local space.
struct Bounds {
  // The corners start inverted, so the first vertex replaces both of them. A mesh without vertices
  // would leave low at 1e9 and high at -1e9.
  Vec3 low{1e9f}, high{-1e9f};
};
// Measures by carrying each vertex into the local frame of `space`, so the expected numbers hold
// wherever the strip stands in the world.
Bounds MeshBounds(const engine::MeshRenderer& renderer, const engine::Transform& space) {
  Bounds b;
  // Read from right to left: mesh to world first, then world into `space`. Swapping the factors
  // would give wrong extents as soon as either object is moved or scaled.
  const engine::Mat4 toSpace =
      glm::inverse(space.localToWorld()) * renderer.transform().localToWorld();
  for (const engine::Vertex& v : renderer.mesh->vertices) {
    // The fourth component is 1 so that the matrix's translation applies to the point.
    const Vec3 p(toSpace * engine::Vec4(v.position, 1));
    b.low = glm::min(b.low, p);
    b.high = glm::max(b.high, p);
  }
  return b;
}

// Each test of this suite runs once per theme name, which GetParam() returns.
class GroundStrips : public WorldFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(GroundStrips, RegisteredWithTheirTerrainWallsAndGround) {
  const engine::TemplateRef t = content::GroundStripTemplate(GetParam());
  EXPECT_EQ(content::FindTemplate("ground_strip_" + GetParam()), t);
  GameObject& strip = e.scene().Instantiate(*t, Vec3(0), engine::Quat(1, 0, 0, 0));
  auto* terrain = strip.GetComponent<engine::Terrain>();
  ASSERT_NE(terrain, nullptr);
  EXPECT_TRUE(Near(terrain->size, Vec3(content::kStripWidth, 10, content::kStripLength), 0));
  auto* s = strip.GetComponent<horde::SingleTerrain>();
  ASSERT_NE(s, nullptr);
  // Both walls are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(s->leftWall);
  ASSERT_TRUE(s->rightWall);
  EXPECT_EQ(s->leftWall->transform().parent(), &strip.transform());
  EXPECT_EQ(s->rightWall->transform().parent(), &strip.transform());
  EXPECT_FLOAT_EQ(s->leftWall->transform().localScale.z, content::kStripLength);

  // The ground starts at zero on x and z instead of being centred, so a strip's origin is its
  // corner and the middle of the lane lies at half the strip's width.
  const Bounds ground = MeshBounds(
      *strip.transform().Find("Ground")->gameObject().GetComponent<engine::MeshRenderer>(),
      strip.transform());
  EXPECT_NEAR(ground.low.x, 0, 1e-3f);
  EXPECT_NEAR(ground.high.x, content::kStripWidth, 1e-3f);
  EXPECT_NEAR(ground.low.z, 0, 1e-3f);
  EXPECT_NEAR(ground.high.z, content::kStripLength, 1e-3f);
  EXPECT_LT(ground.high.y, 0.1f);
}

TEST_P(GroundStrips, WallsLineTheLaneAndThePropsStayBeyondThem) {
  // The walls are expected at kLaneHalfWidth further down, so the player's limit gets that same
  // value before the ground is built.
  player->sideWayWalkLimitation = content::kLaneHalfWidth;
  ground->terrainPrefab = content::GroundStripTemplate(GetParam());
  ground->InitGround();
  h.Step();
  GameObject& strip = *ground->terrains[0];
  auto* s = strip.GetComponent<horde::SingleTerrain>();
  const float centre = content::kStripWidth / 2;
  // The wall's x scale is taken as its thickness, which holds as long as the wall's mesh is one
  // unit wide.
  const float thickness = s->leftWall->transform().localScale.x;
  const Bounds left =
      MeshBounds(*s->leftWall->GetComponent<engine::MeshRenderer>(), strip.transform());
  const Bounds right =
      MeshBounds(*s->rightWall->GetComponent<engine::MeshRenderer>(), strip.transform());
  // Inner faces just outside the lane, on the ground, the whole strip long.
  EXPECT_NEAR(left.high.x, centre - content::kLaneHalfWidth - thickness / 2, 0.1f);
  // Each inner face stands half a thickness outside the lane's edge. With a thickness of 0.4 the
  // right face would lie 0.2 beyond centre + kLaneHalfWidth.
  EXPECT_NEAR(right.low.x, centre + content::kLaneHalfWidth + thickness / 2, 0.1f);
  EXPECT_NEAR(left.low.y, 0, 0.02f);
  EXPECT_GT(left.high.y, 0.5f);
  EXPECT_NEAR(left.low.z, 0, 0.1f);
  EXPECT_NEAR(left.high.z, content::kStripLength, 0.1f);

  const auto* props =
      strip.transform().Find("Roadside")->gameObject().GetComponent<engine::MeshRenderer>();
  // With no vertices the loop below would check nothing and `nearest` would stay at 1e9, so an
  // empty mesh must fail here.
  ASSERT_FALSE(props->mesh->vertices.empty());
  const engine::Mat4 toStrip =
      glm::inverse(strip.transform().localToWorld()) * props->transform().localToWorld();
  // Street lamps may lean out over the road, high above the player's head.
  float nearest = 1e9f;
  for (const engine::Vertex& v : props->mesh->vertices) {
    const Vec3 p(toStrip * engine::Vec4(v.position, 1));
    // Only vertices lower than 3 count towards the nearest distance, and abs() treats both sides
    // of the road alike: with the centre at 20, points at x 14 and 26 both give 6.
    if (p.y < 3) nearest = std::min(nearest, std::abs(p.x - centre));
    // Props may overhang the strip's sides by at most one unit.
    EXPECT_GE(p.x, -1);
    EXPECT_LE(p.x, content::kStripWidth + 1);
  }
  EXPECT_GT(nearest, content::kLaneHalfWidth + thickness) << "a prop stands in the lane or wall";
}

// The theme's name becomes part of the test's name, so it may hold only letters, digits and
// underscores, and no two themes may share one.
INSTANTIATE_TEST_SUITE_P(RoadTemplates, GroundStrips, ::testing::ValuesIn(content::RoadThemes()),
                         [](const auto& info) { return info.param; });

class RoadTemplatesTest : public WorldFixture {};

// The second registration must leave the first templates in place: the reference found before it
// still has to equal the one found after it.
TEST_F(RoadTemplatesTest, RegistersEveryNameOnceAndForAll) {
  content::RegisterRoadTemplates();
  const engine::TemplateRef finish = content::FindTemplate("finish_line");
  content::RegisterRoadTemplates();
  EXPECT_EQ(content::FindTemplate("finish_line"), finish);
  EXPECT_EQ(finish, content::FinishLineTemplate());
  EXPECT_EQ(content::FindTemplate("ammo_pack"), content::AmmoPackTemplate());
  EXPECT_EQ(content::FindTemplate("grenade"), content::GrenadeTemplate());
  EXPECT_EQ(content::FindTemplate("blood_splash"), content::BloodSplashTemplate());
  EXPECT_EQ(content::FindTemplate("explosion"), content::ExplosionTemplate());
  EXPECT_EQ(content::SpriteFogMaterial()->name, "sprite_fog");
  EXPECT_TRUE(content::SpriteFogMaterial()->fog);
  // Two calls have to yield the same material, so it is shared and not built anew on each call.
  EXPECT_EQ(content::SpriteFogMaterial(), content::SpriteFogMaterial());
}

TEST_F(RoadTemplatesTest, TheFinishLineSpansTheLane) {
  GameObject& line = e.scene().Instantiate(*content::FinishLineTemplate(), Vec3(0, 0, 40),
                                           engine::Quat(1, 0, 0, 0));
  EXPECT_EQ(line.tag, "FinishLine");
  auto* gate = line.GetComponent<engine::BoxCollider>();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->isTrigger);
  // The box is measured in the world. It reaches from the ground to above 2, and more than half a
  // unit past the lane on each side, so the line cannot be passed beside the trigger from within
  // the lane.
  const engine::WorldBox box = gate->worldBox();
  EXPECT_GT(box.halfExtents.x, content::kLaneHalfWidth + 0.5f);
  EXPECT_LE(box.center.y - box.halfExtents.y, 0.01f);
  EXPECT_GT(box.center.y + box.halfExtents.y, 2.0f);
  std::vector<engine::MeshRenderer*> arch;
  line.GetComponentsInChildren(arch);
  // Exactly one mesh is expected, since only the first is measured.
  ASSERT_EQ(arch.size(), 1u);
  EXPECT_GT(MeshBounds(*arch[0], line.transform()).high.y, 3.5f) << "an arch over the road";
}

TEST_F(RoadTemplatesTest, TheAmmoPackIsATriggerThatGoesOncePassed) {
  // The pack is held by a Ref because it is destroyed during the test; the Ref then reads false,
  // where a plain reference would dangle.
  const engine::Ref<GameObject> pack =
      e.scene()
          .Instantiate(*content::AmmoPackTemplate(), Vec3(0, 0, 10), engine::Quat(1, 0, 0, 0))
          .ref();
  EXPECT_EQ(pack->tag, "Ammo");
  auto* volume = pack->GetComponent<engine::BoxCollider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isTrigger);
  auto* remover = pack->GetComponent<horde::AutoDestroyer>();
  ASSERT_NE(remover, nullptr);
  EXPECT_FALSE(remover->isDestroyWithTime);
  // With the player still near the start, 200 steps must not remove the pack: time alone does not
  // count.
  h.Step(200);
  EXPECT_TRUE(pack);
  // The pack stands at z 10, so the player is now 5.2 past it, and the pack has to be gone within
  // the next 51 steps.
  PlacePlayer({0, 0, 15.2f});
  h.Step(51);
  EXPECT_FALSE(pack);
}

TEST_F(RoadTemplatesTest, AThrownGrenadeLandsOnTheRoadAndIsGoneInThreeSeconds) {
  GameObject& g = e.scene().Instantiate(*content::GrenadeTemplate(), Vec3(0, 1.2f, 0),
                                        engine::Quat(1, 0, 0, 0));
  const engine::Ref<GameObject> ref = g.ref();
  auto* body = g.GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // The throw goes up at 5 and forward at 10 from a height of 1.2, so the grenade rises first and
  // then falls onto the road.
  body->velocity = Vec3(0, 5, 10);
  // Starts above the height of the throw, so the first step already replaces it.
  float lowest = 10;
  for (int i = 0; i < 140; ++i) {
    h.Step();
    lowest = std::min(lowest, g.transform().position().y);
  }
  EXPECT_GT(lowest, -0.25f) << "never sinks more than one step into the road";
  EXPECT_NEAR(g.transform().position().y, 0.1f, 1e-4f);
  // After the 140 steps the grenade must lie still: ten more steps may not change z. It is read
  // through `g` at step 150, so it has to live at least that long; by step 160 the Ref must be
  // empty.
  const float restZ = g.transform().position().z;
  EXPECT_GT(restZ, 8);
  h.Step(10);
  EXPECT_FLOAT_EQ(g.transform().position().z, restZ);
  h.Step(10);
  EXPECT_FALSE(ref);
}

TEST_F(RoadTemplatesTest, EffectsBurstAtOnceAndRemoveThemselves) {
  struct Effect {
    engine::TemplateRef t;
    int framesAlive;
  };
  for (const Effect& fx :
       {Effect{content::BloodSplashTemplate(), 45}, Effect{content::ExplosionTemplate(), 120}}) {
    GameObject& o = e.scene().Instantiate(*fx.t, Vec3(0, 1, 10), engine::Quat(1, 0, 0, 0));
    const engine::Ref<GameObject> ref = o.ref();
    std::vector<engine::ParticleSystem*> bursts;
    o.GetComponentsInChildren(bursts);
    ASSERT_FALSE(bursts.empty()) << fx.t->name;
    // No step has run yet, so the bursts must already play when the effect is instantiated.
    for (auto* b : bursts) EXPECT_TRUE(b->isPlaying()) << fx.t->name;
    // Each effect's life is bracketed from both sides: the blood splash must still exist after 45
    // steps and be gone after 65, the explosion after 120 and 140.
    h.Step(fx.framesAlive);
    EXPECT_TRUE(ref) << fx.t->name;
    h.Step(20);
    EXPECT_FALSE(ref) << fx.t->name;
  }
}

}  // namespace
}  // namespace roadtest
