// Lifecycle order, deferred removal, handles, templates and scene reloads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/particles.h"
#include "platform/render.h"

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

// The engine names only its own layers; a game's names come from the game and may be renamed.
TEST(SceneLayers, TheTableHoldsTheEnginesNamesAndWhatTheGameRegisters) {
  EXPECT_EQ(engine::NameToLayer("Default"), 0);
  EXPECT_EQ(engine::NameToLayer("UI"), 5);
  EXPECT_EQ(engine::NameToLayer("Test crates"), -1);
  EXPECT_EQ(engine::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";

  engine::NameLayer(20, "Test crates");
  EXPECT_EQ(engine::NameToLayer("Test crates"), 20);
  EXPECT_EQ(engine::LayerBit(engine::NameToLayer("Test crates")), 1 << 20);
  engine::NameLayer(20, "Test barrels");
  EXPECT_EQ(engine::NameToLayer("Test crates"), -1);
  EXPECT_EQ(engine::NameToLayer("Test barrels"), 20);

  engine::NameLayer(32, "Test out of range");
  engine::NameLayer(-1, "Test out of range");
  EXPECT_EQ(engine::NameToLayer("Test out of range"), -1);
  EXPECT_EQ(engine::LayerBit(-1), 0) << "an unknown layer selects nothing";
  engine::NameLayer(20, "");
}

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

// Adds a journal of its own to an object made then: when it starts, or in its first Update.
class Spawner : public engine::Component {
 public:
  enum class When { Start, Update };
  Spawner(std::vector<std::string>& log, When when, std::string made)
      : log_(log), when_(when), made_(std::move(made)) {}
  void Start() override {
    log_.push_back("spawner.Start");
    if (when_ == When::Start) Spawn();
  }
  void Update() override {
    if (when_ != When::Update) return;
    log_.push_back("spawner.Update");
    if (!spawned_) Spawn();
  }

 private:
  void Spawn() {
    spawned_ = true;
    gameObject().scene().CreateObject(made_).AddComponent<Journal>(log_, made_);
  }
  std::vector<std::string>& log_;
  When when_;
  std::string made_;
  bool spawned_ = false;
};

TEST(SceneLifecycle, EachComponentStartsOnceInCreationOrderWhenItFirstRuns) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still writes to it
  Engine e;
  engine::Headless h(e);
  auto& hidden = e.scene().CreateObject("hidden");
  hidden.SetActive(false);
  hidden.AddComponent<Journal>(log, "hidden");
  e.scene().CreateObject("spawner").AddComponent<Spawner>(log, Spawner::When::Start, "spawned");
  e.scene().CreateObject("plain").AddComponent<Journal>(log, "plain");
  log.clear();
  h.frameTime = 0.02f;  // one physics step a frame
  h.Step();
  // In creation order; one made by a Start starts in the same pass; the hidden one waits.
  EXPECT_EQ(log, (std::vector<std::string>{"spawner.Start", "spawned.Awake", "spawned.OnEnable",
                                           "plain.Start", "spawned.Start", "plain.Update",
                                           "spawned.Update"}));
  log.clear();
  hidden.SetActive(true);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"hidden.Awake", "hidden.OnEnable", "plain.FixedUpdate",
                                           "spawned.FixedUpdate", "hidden.Start", "hidden.Update",
                                           "plain.Update", "spawned.Update"}));
  log.clear();
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"hidden.FixedUpdate", "plain.FixedUpdate",
                                           "spawned.FixedUpdate", "hidden.Update", "plain.Update",
                                           "spawned.Update"}));
}

// A component with no Update or FixedUpdate of its own.
class Quiet : public engine::Component {};

// Updates run in creation order among the components that have them, whatever quiet ones lie
// between, stop for a hidden object or one whose removal is asked for, and come back when it is
// shown; one added by an Update runs from the next frame.
TEST(SceneLifecycle, UpdatesGoInCreationOrderPastComponentsThatHaveNone) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still writes to it
  Engine e;
  engine::Headless h(e);
  h.frameTime = 0.02f;  // one physics step a frame
  auto& a = e.scene().CreateObject("a");
  a.AddComponent<Quiet>();
  a.AddComponent<Journal>(log, "a");
  e.scene().CreateObject("q").AddComponent<Quiet>();
  e.scene().CreateObject("spawner").AddComponent<Spawner>(log, Spawner::When::Update, "late");
  auto& b = e.scene().CreateObject("b");
  b.AddComponent<Journal>(log, "b");
  b.AddComponent<Quiet>();
  h.Step();
  log.clear();
  h.Step();
  EXPECT_EQ(log,
            (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "late.Start", "a.Update",
                                      "spawner.Update", "b.Update", "late.Update"}));
  log.clear();
  a.SetActive(false);
  b.Destroy();
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "late.FixedUpdate", "spawner.Update",
                                           "late.Update", "b.OnDisable", "b.OnDestroy"}));
  log.clear();
  a.SetActive(true);
  e.scene().CreateObject("quietLast").AddComponent<Quiet>();
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "a.FixedUpdate", "late.FixedUpdate",
                                           "a.Update", "spawner.Update", "late.Update"}));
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
  // Under a turned, moved parent it still faces the point in the world.
  auto& held = e.scene().CreateObject("held", &parent.transform());
  held.transform().position();
  held.transform().LookAt({1, 0, 10});
  const engine::Vec3 toPoint = glm::normalize(engine::Vec3(1, 0, 10) - held.transform().position());
  EXPECT_NEAR(glm::dot(held.transform().forward(), toPoint), 1, 1e-5);
}

// The world placement worked out from scratch, level by level, to hold the kept one against.
struct Expected {
  engine::Vec3 position{0};
  engine::Quat rotation{1, 0, 0, 0};
  engine::Vec3 scale{1};
};
Expected FromScratch(const engine::Transform& t) {
  if (!t.parent()) return {t.localPosition, t.localRotation, t.localScale};
  const Expected up = FromScratch(*t.parent());
  return {up.position + up.rotation * (up.scale * t.localPosition), up.rotation * t.localRotation,
          up.scale * t.localScale};
}

engine::Mat4 MatrixFromScratch(const engine::Transform& t) {
  const engine::Mat4 local = glm::translate(engine::Mat4(1), t.localPosition) *
                             glm::mat4_cast(t.localRotation) *
                             glm::scale(engine::Mat4(1), t.localScale);
  return t.parent() ? MatrixFromScratch(*t.parent()) * local : local;
}

void ExpectPlacedAsFromScratch(const engine::Transform& t) {
  const Expected want = FromScratch(t);
  const engine::Vec3 p = t.position(), s = t.lossyScale();
  const engine::Quat r = t.rotation();
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(p[k], want.position[k]) << "position axis " << k;
    EXPECT_FLOAT_EQ(s[k], want.scale[k]) << "scale axis " << k;
  }
  EXPECT_NEAR(std::abs(glm::dot(r, want.rotation)), 1, 1e-6);
  const engine::Mat4 m = t.localToWorld(), wantM = MatrixFromScratch(t);
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) EXPECT_FLOAT_EQ(m[col][row], wantM[col][row]);
}

// Euler angles turn about z, then x, then y: the product of the three axis-angle quaternions.
// The engine writes that product out; it must give the same bits, signed zeros included.
TEST(Transforms, EulerAnglesTurnExactlyAsTheProductOfTheirAxisTurns) {
  auto product = [](engine::Vec3 e) {
    const engine::Quat qz = glm::angleAxis(glm::radians(e.z), engine::Vec3(0, 0, 1));
    const engine::Quat qx = glm::angleAxis(glm::radians(e.x), engine::Vec3(1, 0, 0));
    const engine::Quat qy = glm::angleAxis(glm::radians(e.y), engine::Vec3(0, 1, 0));
    return glm::normalize(qy * qx * qz);
  };
  // Zeros of both signs, angles too small for their products, whole and half turns, huge and
  // not finite values, and ordinary ones.
  const float special[] = {0.0f,          -0.0f, 1e-30f,  -1e-9f,
                           2e-10f,        90.0f, -180.0f, 360.0f,
                           720.0f,        1e30f, -1e38f,  std::numeric_limits<float>::infinity(),
                           std::nanf(""), 37.5f, -0.25f};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> any(-400.0f, 400.0f);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(special) - 1);
  int differ = 0;
  for (int i = 0; i < 200000; ++i) {
    engine::Vec3 e(any(rng), any(rng), any(rng));
    if (i < 8) {
      // No turn at all, with each mix of signed zeros.
      for (int axis = 0; axis < 3; ++axis) e[axis] = (i >> axis) & 1 ? -0.0f : 0.0f;
    } else {
      // Each axis in turn may take a special value.
      for (int axis = 0; axis < 3; ++axis)
        if ((i >> axis) & 1) e[axis] = special[pick(rng)];
    }
    const engine::Quat got = engine::QuatFromEuler(e), want = product(e);
    const bool same = std::isnan(want.w) ? std::isnan(got.w) && std::isnan(got.x) &&
                                               std::isnan(got.y) && std::isnan(got.z)
                                         : std::memcmp(&got, &want, sizeof got) == 0;
    if (!same && ++differ <= 5)
      ADD_FAILURE() << "angles " << e.x << " " << e.y << " " << e.z << ": got " << got.w << " "
                    << got.x << " " << got.y << " " << got.z << ", want " << want.w << " " << want.x
                    << " " << want.y << " " << want.z;
  }
  EXPECT_EQ(differ, 0);
}

TEST(Transforms, AChangeAnywhereUpTheChainMovesEveryObjectBelow) {
  using T = engine::Transform;
  struct Case {
    const char* what;
    void (*change)(T& root, T& mid, T& leaf);
    bool leafMoves;
  };
  const Case cases[] = {
      {"root moved", [](T& root, T&, T&) { root.localPosition += engine::Vec3(3, -1, 2); }, true},
      {"root turned",
       [](T& root, T&, T&) {
         root.setEulerAngles({0, 45, 0});
       },
       true},
      {"root scaled",
       [](T& root, T&, T&) {
         root.localScale = {2, 3, 0.5f};
       },
       true},
      {"middle moved in world",
       [](T&, T& mid, T&) {
         mid.setPosition({-4, 0, 9});
       },
       true},
      {"middle turned",
       [](T&, T& mid, T&) {
         mid.setLocalEulerAngles({10, 0, 30});
       },
       true},
      {"leaf moved", [](T&, T&, T& leaf) { leaf.localPosition.z = 7; }, true},
      {"leaf turned toward a point",
       [](T&, T&, T& leaf) {
         leaf.LookAt({5, 5, 5});
       },
       false},
      {"a zero turned negative", [](T& root, T&, T&) { root.localPosition.x = -0.0f; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    auto& root = e.scene().CreateObject("root");
    auto& mid = e.scene().CreateObject("mid", &root.transform());
    auto& leaf = e.scene().CreateObject("leaf", &mid.transform());
    mid.transform().localPosition = {0, 1, 0};
    mid.transform().setLocalEulerAngles({0, 90, 0});
    leaf.transform().localPosition = {0, 0, 2};
    leaf.transform().localScale = {1, 2, 1};
    // Read everything once so that every level holds a kept placement.
    for (T* t : {&root.transform(), &mid.transform(), &leaf.transform()}) t->localToWorld();
    const engine::Vec3 before = leaf.transform().position();
    c.change(root.transform(), mid.transform(), leaf.transform());
    for (T* t : {&root.transform(), &mid.transform(), &leaf.transform()})
      ExpectPlacedAsFromScratch(*t);
    EXPECT_EQ(leaf.transform().position() != before, c.leafMoves);
  }
}

TEST(Transforms, ReparentedChildFollowsItsNewParentOnly) {
  Engine e;
  auto& a = e.scene().CreateObject("a");
  auto& b = e.scene().CreateObject("b");
  auto& child = e.scene().CreateObject("child", &a.transform());
  a.transform().localPosition = {1, 0, 0};
  b.transform().localPosition = {0, 0, 10};
  b.transform().setEulerAngles({0, 90, 0});
  child.transform().localPosition = {0, 2, 0};
  EXPECT_FLOAT_EQ(child.transform().position().y, 2);

  // Keeping the world placement: the child stays put, then moves with b and no longer with a.
  child.transform().SetParent(&b.transform());
  EXPECT_NEAR(glm::length(child.transform().position() - engine::Vec3(1, 2, 0)), 0, 1e-5);
  a.transform().localPosition = {50, 0, 0};
  EXPECT_NEAR(glm::length(child.transform().position() - engine::Vec3(1, 2, 0)), 0, 1e-5);
  b.transform().localPosition += engine::Vec3(0, 5, 0);
  EXPECT_NEAR(glm::length(child.transform().position() - engine::Vec3(1, 7, 0)), 0, 1e-5);
  ExpectPlacedAsFromScratch(child.transform());

  // Keeping the local placement: the same offset, now from a.
  child.transform().SetParent(&a.transform(), false);
  ExpectPlacedAsFromScratch(child.transform());
  EXPECT_EQ(a.transform().childCount(), 1);
  EXPECT_EQ(b.transform().childCount(), 0);

  // Out to the root: its local placement is its world one from then on.
  child.transform().SetParent(nullptr);
  a.transform().localPosition = {-50, 0, 0};
  ExpectPlacedAsFromScratch(child.transform());
  EXPECT_EQ(child.transform().position(), child.transform().localPosition);
}

TEST(Transforms, RemovalLeavesTheRestPlacedByWhatRemains) {
  Engine e;
  engine::Headless h(e);
  auto& parent = e.scene().CreateObject("parent");
  auto& gone = e.scene().CreateObject("gone", &parent.transform());
  auto& stays = e.scene().CreateObject("stays", &parent.transform());
  auto& moved = e.scene().CreateObject("moved", &gone.transform());
  parent.transform().localPosition = {0, 0, 5};
  gone.transform().localPosition = {3, 0, 0};
  stays.transform().localPosition = {0, 1, 0};
  moved.transform().localPosition = {0, 0, 1};
  moved.transform().position();
  // Taken out from under the object that is removed, it keeps its place in the world.
  moved.transform().SetParent(nullptr);
  gone.Destroy();
  h.Step();
  EXPECT_EQ(parent.transform().childCount(), 1);
  parent.transform().localPosition = {0, 0, -5};
  ExpectPlacedAsFromScratch(stays.transform());
  EXPECT_NEAR(glm::length(stays.transform().position() - engine::Vec3(0, 1, -5)), 0, 1e-6);
  EXPECT_NEAR(glm::length(moved.transform().position() - engine::Vec3(3, 0, 6)), 0, 1e-6);

  // A new object, perhaps where the removed one lay in memory, places its child afresh.
  auto& fresh = e.scene().CreateObject("fresh");
  fresh.transform().localPosition = {0, 20, 0};
  moved.transform().SetParent(&fresh.transform(), false);
  ExpectPlacedAsFromScratch(moved.transform());
  EXPECT_NEAR(moved.transform().position().y, 20, 1e-6);
}

// Lookups by type: derived types answer for their bases, the first added wins, and a later
// addition is seen at once.
class Shape : public engine::Component {};
class Circle : public Shape {};
class Square : public Shape {};
class Label : public engine::Component {};

TEST(ComponentLookup, FindsByTypeOrBaseInOrderAndSeesLaterAdditions) {
  Engine e;
  auto& obj = e.scene().CreateObject("obj");
  EXPECT_EQ(obj.GetComponent<Shape>(), nullptr);
  auto& label = obj.AddComponent<Label>();
  EXPECT_EQ(obj.GetComponent<Shape>(), nullptr) << "asked before, now still none";
  auto& square = obj.AddComponent<Square>();
  EXPECT_EQ(obj.GetComponent<Shape>(), &square);
  EXPECT_EQ(obj.GetComponent<Circle>(), nullptr);
  auto& circle = obj.AddComponent<Circle>();
  EXPECT_EQ(obj.GetComponent<Circle>(), &circle);
  EXPECT_EQ(obj.GetComponent<Shape>(), &square) << "the first added of the base wins";
  EXPECT_EQ(obj.GetComponent<Label>(), &label);
  EXPECT_EQ(label.GetComponent<Circle>(), &circle);

  std::vector<engine::Component*> shapes;
  obj.ForEachComponent<Shape>([&](Shape& s) { shapes.push_back(&s); });
  EXPECT_EQ(shapes, (std::vector<engine::Component*>{&square, &circle}));

  // A visit that adds a component and looks other types up still sees each shape once.
  shapes.clear();
  obj.ForEachComponent<Shape>([&](Shape& s) {
    shapes.push_back(&s);
    obj.GetComponent<Label>();
    if (shapes.size() == 1) obj.AddComponent<Label>();
  });
  EXPECT_EQ(shapes, (std::vector<engine::Component*>{&square, &circle}));

  auto& child = e.scene().CreateObject("child", &obj.transform());
  auto& inner = child.AddComponent<Circle>();
  std::vector<Shape*> below;
  obj.GetComponentsInChildren<Shape>(below);
  EXPECT_EQ(below, (std::vector<Shape*>{&square, &circle, &inner}));
  EXPECT_EQ(child.GetComponentInChildren<Shape>(), &inner);
}

}  // namespace

// The renderer passes over every subtree said to draw nothing, so the mark must agree with what
// the tree holds after each kind of change: components added, objects made under a parent,
// re-parented (to another parent, to the root), hidden, and removed with or without a parent.
TEST(SceneDrawables, EachObjectKnowsWhetherAnythingBelowItDraws) {
  Engine e;
  engine::Headless h(e);
  engine::Scene& s = e.scene();
  auto& a = s.CreateObject("a");
  auto& b = s.CreateObject("b");
  auto& arm = s.CreateObject("arm", &a.transform());
  auto& hand = s.CreateObject("hand", &arm.transform());
  auto& plain = s.CreateObject("plain", &b.transform());
  std::vector<engine::Ref<GameObject>> all = {a.ref(), b.ref(), arm.ref(), hand.ref(), plain.ref()};
  auto check = [&](const char* step) {
    for (const engine::Ref<GameObject>& o : all) {
      if (!o) continue;
      std::vector<engine::Drawable*> below;
      o->GetComponentsInChildren<engine::Drawable>(below, true);
      EXPECT_EQ(o->drawsInSubtree(), !below.empty()) << step << ": " << o->name;
    }
  };
  check("nothing draws");
  hand.AddComponent<Label>();
  check("a component that does not draw");
  hand.AddComponent<engine::MeshRenderer>();
  check("a mesh deep down");
  auto& late = s.CreateObject("late", &hand.transform());
  all.push_back(late.ref());
  late.AddComponent<engine::SpriteRenderer>();
  check("a picture under it");
  arm.transform().SetParent(&b.transform());
  check("moved to the other root");
  hand.transform().SetParent(nullptr, false);
  check("out to the root");
  hand.transform().SetParent(&plain.transform());
  check("back under a leaf");
  b.SetActive(false);
  check("hidden still holds what it draws");
  b.SetActive(true);
  late.Destroy();
  h.Step();
  check("one of two drawing objects removed");
  hand.Destroy();
  h.Step();
  check("the last drawing object removed");
  auto& spark = s.CreateObject("spark", &a.transform());
  all.push_back(spark.ref());
  spark.AddComponent<engine::ParticleSystem>();
  check("particles");
  a.Destroy();
  h.Step();
  check("a drawing root removed");
}
