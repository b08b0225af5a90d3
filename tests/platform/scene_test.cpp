// Lifecycle order, deferred removal, handles, templates and scene reloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"

namespace {

using engine::Engine;
using engine::GameObject;

// Records every hook into a shared journal.
class Journal : public engine::Component {
 public:
  explicit Journal(std::vector<std::string>& log, std::string tag)
      : log_(log), tag_(std::move(tag)) {}
  void Awake() override { log_.push_back(tag_ + ".Awake"); }
  void OnEnable() override { log_.push_back(tag_ + ".OnEnable"); }
  void Start() override { log_.push_back(tag_ + ".Start"); }
  void Update() override { log_.push_back(tag_ + ".Update"); }
  void FixedUpdate() override { log_.push_back(tag_ + ".FixedUpdate"); }
  void OnDisable() override { log_.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { log_.push_back(tag_ + ".OnDestroy"); }

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

TEST(SceneLifecycle, HooksRunInFrameOrder) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still writes to it
  Engine e;
  engine::Headless h(e);
  auto& o = e.scene().CreateObject("a");
  o.AddComponent<Journal>(log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  log.clear();
  // 1/50 s: exactly one physics step, before Start and Update.
  h.frameTime = 0.02f;
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.Update"}))
      << "FixedUpdate waits until the component has started";
  log.clear();
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a.FixedUpdate", "a.Update"}));
}

TEST(SceneLifecycle, BuildWakesEverythingAfterFieldsAreSet) {
  std::vector<std::string> log;
  Engine e;
  e.scene().BeginBuild();
  auto& a = e.scene().CreateObject("a");
  a.AddComponent<Journal>(log, "a");
  auto& b = e.scene().CreateObject("b", &a.transform());
  b.AddComponent<Journal>(log, "b");
  EXPECT_TRUE(log.empty());
  e.scene().EndBuild();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST(SceneLifecycle, HiddenObjectWakesWhenFirstShown) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still writes to it
  Engine e;
  engine::Headless h(e);
  e.scene().BeginBuild();
  auto& a = e.scene().CreateObject("a");
  a.AddComponent<Journal>(log, "a");
  a.SetActive(false);
  e.scene().EndBuild();
  h.Step();
  EXPECT_TRUE(log.empty());
  a.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  a.SetActive(false);
  a.SetActive(true);
  EXPECT_EQ(log.back(), "a.OnEnable");
  EXPECT_EQ(log[log.size() - 2], "a.OnDisable");
}

TEST(SceneRemoval, TakesEffectAtEndOfFrameAndHandlesTurnNull) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still writes to it
  Engine e;
  engine::Headless h(e);
  auto& parent = e.scene().CreateObject("parent");
  auto& child = e.scene().CreateObject("child", &parent.transform());
  auto& j = child.AddComponent<Journal>(log, "child");
  engine::Ref<GameObject> parentRef = parent.ref();
  engine::Ref<Journal> childRef = engine::Component::RefOf(&j);
  parent.Destroy();
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  EXPECT_TRUE(childRef);
  h.Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(log.back(), "child.OnDestroy");
  EXPECT_EQ(e.scene().ObjectCount(), 0u);
}

TEST(SceneRemoval, DelayedRemovalCountsGameTime) {
  Engine e;
  engine::Headless h(e, 0.1f);
  auto& o = e.scene().CreateObject("o");
  auto ref = o.ref();
  o.Destroy(0.95f);
  h.Step(9);
  EXPECT_TRUE(ref);
  h.Step(1);
  EXPECT_FALSE(ref);
}

TEST(SceneTemplates, CopiesArePlacedInTheWorldOrKeepTheirPlacementUnderAParent) {
  Engine e;
  engine::Template crate{"crate", [](GameObject& root) {
                           root.tag = "Ammo";
                           root.transform().localPosition = {0, 1, 0};
                           auto& lid = root.scene().CreateObject("lid", &root.transform());
                           (void)lid;
                         }};
  auto& holder = e.scene().CreateObject("holder");
  holder.transform().localPosition = {10, 0, 0};
  auto& kept = e.scene().Instantiate(crate, &holder.transform());
  EXPECT_EQ(kept.tag, "Ammo");
  EXPECT_FLOAT_EQ(kept.transform().position().x, 10);
  EXPECT_FLOAT_EQ(kept.transform().position().y, 1);
  ASSERT_EQ(kept.transform().childCount(), 1);
  EXPECT_EQ(kept.transform().GetChild(0).gameObject().name, "lid");

  auto& placed = e.scene().Instantiate(crate, {3, 0, 7}, engine::QuatFromEuler({0, 180, 0}));
  EXPECT_NEAR(placed.transform().position().z, 7, 1e-5);
  EXPECT_NEAR(placed.transform().forward().z, -1, 1e-5) << "turned to face -z";
}

class Manager : public engine::Component {
 public:
  static engine::Ref<Manager> Instance;
  void Awake() override { engine::RegisterSingleInstance(*this, Instance); }
};
engine::Ref<Manager> Manager::Instance;

TEST(SceneReload, SurvivorsStayAndSingleInstancesRegisterAgain) {
  Engine e;
  engine::Headless h(e);
  int builds = 0;
  e.RegisterScene("Game", [&](Engine& en) {
    ++builds;
    auto& statics = en.scene().CreateObject("Statics");
    statics.AddComponent<Manager>();
    statics.DontDestroyOnLoad();
    en.scene().CreateObject("Level");
  });
  e.LoadScene("Game");
  engine::Ref<Manager> first = Manager::Instance;
  ASSERT_TRUE(first);
  auto level = e.scene().Find("Level")->ref();
  e.RequestSceneLoad("Game");
  h.Step();
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(level) << "scene objects are rebuilt";
  EXPECT_TRUE(level == nullptr);
  EXPECT_EQ(Manager::Instance, first) << "the survivor stays the instance";
  h.Step();
  int managers = 0;
  for (GameObject* root : e.scene().Roots())
    if (root->GetComponent<Manager>()) ++managers;
  EXPECT_EQ(managers, 1) << "the second copy removed its own object";
  Manager::Instance.reset();
}

TEST(SceneReload, RemovedInstanceCountsAsNone) {
  Engine e;
  engine::Headless h(e);
  auto& a = e.scene().CreateObject("a");
  a.AddComponent<Manager>();
  ASSERT_TRUE(Manager::Instance);
  a.Destroy();
  h.Step();
  EXPECT_FALSE(Manager::Instance);
  auto& b = e.scene().CreateObject("b");
  auto& m = b.AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance.get(), &m);
  Manager::Instance.reset();
}

TEST(Transforms, WorldPlacementFollowsParentsAndEulerRoundTrips) {
  Engine e;
  auto& parent = e.scene().CreateObject("p");
  parent.transform().localPosition = {1, 0, 0};
  parent.transform().localScale = {2, 2, 2};
  parent.transform().setEulerAngles({0, 90, 0});
  auto& child = e.scene().CreateObject("c", &parent.transform());
  child.transform().localPosition = {0, 0, 1};
  const engine::Vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 3, 1e-5);  // forward of a parent turned right is +x, scaled by 2
  EXPECT_NEAR(p.z, 0, 1e-5);
  child.transform().setPosition({5, 5, 5});
  EXPECT_NEAR(child.transform().position().y, 5, 1e-5);

  for (engine::Vec3 euler : {engine::Vec3(0, 0, 350), engine::Vec3(340, 0, 0),
                             engine::Vec3(10, 20, 30), engine::Vec3(0, 180, 0)}) {
    const engine::Vec3 back = engine::EulerFromQuat(engine::QuatFromEuler(euler));
    const engine::Quat a = engine::QuatFromEuler(euler), b = engine::QuatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1, 1e-4) << euler.x << " " << euler.y << " " << euler.z;
  }
  // Leaning: -10 degrees about z drops the right side.
  EXPECT_LT(engine::Right(engine::QuatFromEuler({0, 0, -10})).y, 0);

  auto& looker = e.scene().CreateObject("l");
  looker.transform().LookAt({0, 0, -4});
  EXPECT_NEAR(looker.transform().forward().z, -1, 1e-5);
}

}  // namespace
