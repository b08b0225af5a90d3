// The zombie figures: every kind registered, shared meshes, a mask that faces the camera, every
// animation state, and four deaths that end in visibly different places.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/models/catalogue_content.h"
#include "content/models/opponent_models.h"
#include "environment/LookAtCamera.h"
#include "opponents/SingleOpponent.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Runs its tests once per opponent kind, with the kind's name as the parameter. The helpers find
// body parts by child position, so reordering a template's children breaks them.
class OpponentModelsTest : public ::testing::TestWithParam<std::string> {
 protected:
  // GoogleTest builds a new fixture for each test, so figures from one test are not in another's
  // scene.
  engine::Engine e;

  // Places the figure at the origin with no rotation, so world positions can be read directly as
  // heights and as distances in front or behind.
  GameObject& Make() {
    return e.scene().Instantiate(*content::OpponentTemplate(GetParam()), Vec3(0),
                                 engine::Quat(1, 0, 0, 0));
  }
  static std::vector<engine::MeshRenderer*> Parts(GameObject& o) {
    std::vector<engine::MeshRenderer*> parts;
    o.GetComponentsInChildren(parts);
    return parts;
  }
  // Lowest and highest point of the figure in the world.
  static std::pair<float, float> Heights(GameObject& o) {
    float low = 1e9f, high = -1e9f;
    for (engine::MeshRenderer* part : Parts(o)) {
      const engine::Mat4 toWorld = part->transform().localToWorld();
      for (const engine::Vertex& v : part->mesh->vertices) {
        const float y = (toWorld * engine::Vec4(v.position, 1)).y;
        low = std::min(low, y);
        high = std::max(high, y);
      }
    }
    return {low, high};
  }
  // The path runs through the torso, the first child of the first child; the legs test takes its
  // leg from beside that torso.
  static engine::Transform& Head(GameObject& o) {
    return o.transform().GetChild(0).GetChild(0).GetChild(0);
  }
  // Plays a state for `seconds` in small steps.
  static void Run(GameObject& o, const std::string& state, float seconds) {
    auto* a = o.GetComponent<engine::Animator>();
    a->Play(state);
    // Advances until the summed time reaches the requested seconds, so a state no longer than that
    // has got to its end.
    for (float t = 0; t < seconds; t += 1.0f / 60) a->Advance(1.0f / 60);
  }
};

TEST_P(OpponentModelsTest, RegisteredUnderItsCatalogueNameOnce) {
  content::RegisterOpponentTemplates();
  const engine::TemplateRef t = content::FindTemplate("opponent_" + GetParam());
  // Registering again must keep the first template: the lookup below has to return the same
  // object, not an equal new one.
  content::RegisterOpponentTemplates();
  EXPECT_EQ(content::FindTemplate("opponent_" + GetParam()), t);
  EXPECT_EQ(t, content::OpponentTemplate(GetParam()));
  EXPECT_EQ(t->name, "opponent_" + GetParam());
}

TEST_P(OpponentModelsTest, CopiesShareTheirKindsMeshesAndController) {
  GameObject& a = Make();
  GameObject& b = Make();
  const auto partsA = Parts(a), partsB = Parts(b);
  ASSERT_EQ(partsA.size(), 7u);
  // Equal counts have to be certain before the loop indexes both lists with i.
  ASSERT_EQ(partsB.size(), partsA.size());
  for (std::size_t i = 0; i < partsA.size(); ++i) {
    ASSERT_TRUE(partsA[i]->mesh);
    EXPECT_FALSE(partsA[i]->mesh->vertices.empty());
    // Compares mesh references, so a copy that brought its own identical geometry would fail.
    EXPECT_EQ(partsA[i]->mesh, partsB[i]->mesh);
  }
  EXPECT_EQ(a.GetComponent<engine::Animator>()->controller,
            b.GetComponent<engine::Animator>()->controller);
  EXPECT_EQ(a.GetComponent<engine::Animator>()->controller,
            content::OpponentController(GetParam()));
}

TEST_P(OpponentModelsTest, CarriesTheOpponentAndAMaskThatTurnsToTheCamera) {
  GameObject& o = Make();
  auto* single = o.GetComponent<horde::SingleOpponent>();
  ASSERT_NE(single, nullptr);
  // Asserted because the lines below go through maskParent to reach the picture and the pivot.
  ASSERT_TRUE(single->maskParent);
  auto* face = single->maskParent->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->sprite);
  // The pivot above the mask turns; the mask itself only carries the picture and its scale.
  GameObject& pivot = single->maskParent->transform().parent()->gameObject();
  EXPECT_NE(pivot.GetComponent<horde::LookAtCamera>(), nullptr);
  EXPECT_EQ(single->maskParent->GetComponent<horde::LookAtCamera>(), nullptr);
  // The pivot hangs from the head, so the mask follows the head through every animation.
  EXPECT_EQ(&pivot.transform().parent()->gameObject(), &Head(o).gameObject());
  // In front of the face, at head height.
  const Vec3 at = single->maskParent->transform().position();
  // The figure faces +z, so a larger z than the head's means in front of it.
  EXPECT_GT(at.z, Head(o).position().z);
  EXPECT_GT(at.y, 1.0f);
}

TEST_P(OpponentModelsTest, HasEveryStateItIsAskedToPlay) {
  const engine::AnimatorControllerRef c = content::OpponentController(GetParam());
  EXPECT_EQ(c->defaultState, "Idle1");
  for (const char* name : {"Idle1", "Walk1", "Run1", "Bite1", "Attack1", "Attack2"}) {
    const engine::AnimationState* s = c->Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_TRUE(s->loop) << name;
  }
  // Deaths play once and name no following state, unlike the looping states above. The limit of
  // one second is also what lets the death test below see the final pose after running for 1.0.
  for (const char* name : {"Death1", "Death2", "Death3", "Death4"}) {
    const engine::AnimationState* s = c->Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_FALSE(s->loop) << name;
    EXPECT_TRUE(s->next.empty()) << name << " holds its last pose";
    EXPECT_LE(s->length, 1.0f) << name << " is down before the body is removed";
  }
}

TEST_P(OpponentModelsTest, StandsOnTheRoadAboutAsTallAsItsTrigger) {
  GameObject& o = Make();
  const auto [low, high] = Heights(o);
  // Checked both ways: feet may neither sink into the ground nor float by 0.03 or more.
  EXPECT_NEAR(low, 0, 0.03f);
  EXPECT_GT(high, 1.35f);
  EXPECT_LT(high, 1.95f);
}

TEST_P(OpponentModelsTest, WalkingAndRunningSwingTheLegs) {
  for (const char* gait : {"Walk1", "Run1"}) {
    // A new figure per gait, so running does not start from a pose left by walking.
    GameObject& o = Make();
    engine::Transform& leg = o.transform().GetChild(0).GetChild(1);
    std::set<int> angles;
    auto* a = o.GetComponent<engine::Animator>();
    a->Play(gait);
    for (int i = 0; i < 60; ++i) {
      a->Advance(1.0f / 60);
      // Rounding to whole degrees keeps tiny float differences from counting as movement. A still
      // leg gives one value, and a swing back over the same angles adds none, so more than 20
      // values in 60 steps needs a wide swing.
      angles.insert(static_cast<int>(std::lround(leg.localEulerAngles().x)));
    }
    EXPECT_GT(angles.size(), 20u) << gait;
  }
}

TEST_P(OpponentModelsTest, EachDeathEndsLowAndSomewhereElse) {
  std::vector<Vec3> heads;
  for (const char* death : {"Death1", "Death2", "Death3", "Death4"}) {
    GameObject& o = Make();
    Run(o, death, 1.0f);
    // Uses the highest vertex of the whole figure; standing, it has to be above 1.35.
    EXPECT_LT(Heights(o).second, 0.9f) << death << " leaves the figure down";
    heads.push_back(Head(o).position());
  }
  // heads follows the order of the death names, so index 0 is Death1 and index 1 is Death2.
  EXPECT_LT(heads[0].z, -1.0f) << "falls back";
  EXPECT_GT(heads[1].z, 1.0f) << "falls forward";
  // Compares all six pairs of the four deaths, so two that fall the same way must still end more
  // than half a unit apart.
  for (std::size_t i = 0; i < heads.size(); ++i)
    for (std::size_t j = i + 1; j < heads.size(); ++j)
      EXPECT_GT(glm::length(heads[i] - heads[j]), 0.5f) << "deaths " << i + 1 << " and " << j + 1;
}

TEST(OpponentModels, EveryKindLooksDifferent) {
  // Sets of references drop repeats, so their sizes match the number of kinds only if no two kinds
  // share a torso mesh or a controller.
  std::set<engine::MeshRef> torsos;
  std::set<engine::AnimatorControllerRef> controllers;
  engine::Engine e;
  for (const std::string& kind : content::OpponentKinds()) {
    GameObject& o =
        e.scene().Instantiate(*content::OpponentTemplate(kind), Vec3(0), engine::Quat(1, 0, 0, 0));
    torsos.insert(o.transform()
                      .GetChild(0)
                      .GetChild(0)
                      .gameObject()
                      .GetComponent<engine::MeshRenderer>()
                      ->mesh);
    controllers.insert(content::OpponentController(kind));
  }
  EXPECT_EQ(torsos.size(), content::OpponentKinds().size());
  EXPECT_EQ(controllers.size(), content::OpponentKinds().size());
}

// The last argument makes the kind the suffix of the test name, so kinds must be unique and use
// only characters GoogleTest accepts in names: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(OpponentModels, OpponentModelsTest,
                         ::testing::ValuesIn(content::OpponentKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
