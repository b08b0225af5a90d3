// Box colliders, rigid bodies, trigger-enter contacts and box-overlap queries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Quat;
using engine::Ref;
using engine::Rigidbody;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr int kOpponentMask = 512;

// Writes "<receiver> < <other object>" for every trigger-enter it hears.
class ContactLog : public engine::Component {
 public:
  ContactLog(std::vector<std::string>& log, std::function<void(Collider&)> then = nullptr)
      : log_(log), then_(std::move(then)) {}
  void OnTriggerEnter(Collider& other) override {
    log_.push_back(gameObject().name + " < " + other.gameObject().name);
    if (then_) then_(other);
  }

 private:
  std::vector<std::string>& log_;
  std::function<void(Collider&)> then_;
};

Quat Yaw(float degrees) { return engine::QuatFromEuler(Vec3(0, degrees, 0)); }

std::vector<std::string> Names(const std::vector<Ref<Collider>>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h ? h->gameObject().name : "<null>");
  return out;
}

// One engine frame per physics step.
class PhysicsTest : public ::testing::Test {
 public:
  PhysicsTest() : headless(e, 0.02f) {}

  BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1),
                   bool trigger = false, int layer = 0) {
    GameObject& o = e.scene().CreateObject(name);
    o.layer = layer;
    o.transform().localPosition = position;
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
  }
  // A player-like body: kinematic rigid body with a trigger volume, logging its contacts.
  BoxCollider& Body(const std::string& name, Vec3 position) {
    BoxCollider& c = Box(name, position, Vec3(1), true);
    auto& body = c.gameObject().AddComponent<Rigidbody>();
    body.isKinematic = true;
    c.gameObject().AddComponent<ContactLog>(log);
    return c;
  }
  std::vector<std::string> Query(Vec3 center, Vec3 half, Quat rotation = Quat(1, 0, 0, 0),
                                 int mask = ~0) {
    return Names(e.physics().OverlapBox(center, half, rotation, mask));
  }
  void Frames(int n = 1) { headless.Step(n); }
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  engine::Engine e;
  engine::Headless headless;
  std::vector<std::string> log;
};

// ---- Trigger-enter ----

using PhysicsTriggers = PhysicsTest;

TEST_F(PhysicsTriggers, EnterIsReportedOnceToBothSidesAndAgainAfterSeparating) {
  BoxCollider& player = Body("player", Vec3(0, 0, 0));
  BoxCollider& pack = Box("pack", Vec3(0, 0, 5));
  // Every component of the pack's object hears it.
  pack.gameObject().AddComponent<ContactLog>(log);
  pack.gameObject().AddComponent<ContactLog>(log);
  Frames();
  EXPECT_THAT(TakeLog(), IsEmpty());

  player.transform().localPosition.z = 4.5f;
  Frames();
  EXPECT_THAT(TakeLog(), UnorderedElementsAre("player < pack", "pack < player", "pack < player"));
  Frames(3);
  EXPECT_THAT(TakeLog(), IsEmpty()) << "a pair that stays together reports nothing more";

  player.transform().localPosition.z = 2;
  Frames();
  EXPECT_THAT(TakeLog(), IsEmpty());
  player.transform().localPosition.z = 5.5f;
  Frames();
  EXPECT_THAT(TakeLog(), UnorderedElementsAre("player < pack", "pack < player", "pack < player"));
}

TEST_F(PhysicsTriggers, PairsNeedABodyATriggerAndTwoObjects) {
  // Body with a solid collider against a trigger: reported.
  BoxCollider& player = Body("player", Vec3(0));
  player.isTrigger = false;
  Box("finish", Vec3(0.5f, 0, 0), Vec3(1), true).gameObject().AddComponent<ContactLog>(log);
  // Body with a solid collider against a solid one: no trigger, nothing.
  Box("wall", Vec3(-0.5f, 0, 0));
  // Two triggers without a body: nothing.
  Box("a", Vec3(10, 0, 0), Vec3(1), true).gameObject().AddComponent<ContactLog>(log);
  Box("b", Vec3(10.5f, 0, 0), Vec3(1), true).gameObject().AddComponent<ContactLog>(log);
  // A second trigger on the player's own object, clear of the wall: never paired with the first.
  auto& own = player.gameObject().AddComponent<BoxCollider>();
  own.isTrigger = true;
  own.center = Vec3(1, 0, 0);
  Frames();
  EXPECT_THAT(TakeLog(), UnorderedElementsAre("player < finish", "player < finish",
                                              "finish < player", "finish < player"))
      << "both of the player's colliders touch the finish, each pair reports once";
}

TEST_F(PhysicsTriggers, BothSidesWithBodiesReportOnce) {
  Body("player", Vec3(0));
  Body("grenade", Vec3(0.5f, 0, 0));
  Frames();
  EXPECT_THAT(TakeLog(), UnorderedElementsAre("player < grenade", "grenade < player"));
}

struct Silenced {
  const char* name;
  std::function<void(PhysicsTest&, BoxCollider& player, BoxCollider& other)> apply;
};

class PhysicsSilencedContacts : public PhysicsTest,
                                public ::testing::WithParamInterface<Silenced> {};

TEST_P(PhysicsSilencedContacts, ReportNothing) {
  BoxCollider& player = Body("player", Vec3(0, 0, -5));
  BoxCollider& other = Box("opponent", Vec3(0), Vec3(1), true);
  other.gameObject().AddComponent<ContactLog>(log);
  Frames();
  GetParam().apply(*this, player, other);
  player.transform().localPosition.z = 0;
  Frames(2);
  EXPECT_THAT(TakeLog(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsSilencedContacts,
    ::testing::Values(
        Silenced{"OtherSwitchedOff",
                 [](PhysicsTest&, BoxCollider&, BoxCollider& o) { o.enabled = false; }},
        Silenced{"PlayerSwitchedOff",
                 [](PhysicsTest&, BoxCollider& p, BoxCollider&) { p.enabled = false; }},
        Silenced{"OtherHidden", [](PhysicsTest&, BoxCollider&,
                                   BoxCollider& o) { o.gameObject().SetActive(false); }},
        Silenced{"PlayerHidden", [](PhysicsTest&, BoxCollider& p,
                                    BoxCollider&) { p.gameObject().SetActive(false); }},
        Silenced{"OtherRemoved",
                 [](PhysicsTest& t, BoxCollider&, BoxCollider& o) {
                   o.gameObject().Destroy();
                   t.e.scene().ProcessRemovals();
                 }},
        Silenced{"NeitherIsATrigger",
                 [](PhysicsTest&, BoxCollider& p, BoxCollider& o) {
                   p.isTrigger = false;
                   o.isTrigger = false;
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggers, SwitchedOffWhileTouchingThenBackOnReportsAgain) {
  Body("player", Vec3(0));
  BoxCollider& opponent = Box("opponent", Vec3(0), Vec3(1), true);
  Frames();
  EXPECT_THAT(TakeLog(), ElementsAre("player < opponent"));
  opponent.enabled = false;
  Frames();
  opponent.enabled = true;
  Frames();
  EXPECT_THAT(TakeLog(), ElementsAre("player < opponent"));
}

TEST_F(PhysicsTriggers, HandlerThatDestroysTheOtherObject) {
  // The ammo pickup: the player removes the pack it touched.
  Body("player", Vec3(0));
  BoxCollider& pack = Box("pack", Vec3(0, 0, 3));
  pack.gameObject().AddComponent<ContactLog>(log);
  Ref<GameObject> packRef = pack.gameObject().ref();
  e.scene().Find("player")->AddComponent<ContactLog>(
      log, [](Collider& other) { other.gameObject().Destroy(); });
  e.scene().Find("player")->transform().localPosition.z = 3;
  Frames();
  // Removal takes effect at the end of the frame; until then the pack is still there to hear.
  EXPECT_THAT(TakeLog(), UnorderedElementsAre("player < pack", "player < pack", "pack < player"));
  EXPECT_FALSE(packRef);
  Frames(3);
  EXPECT_THAT(TakeLog(), IsEmpty());
  EXPECT_EQ(e.physics().colliderCount(), 1u);
}

TEST_F(PhysicsTriggers, HandlerThatSwitchesTheOtherOffSilencesItsSide) {
  // The player's handler switches the opponents' volumes off: they must not hear the contact.
  BoxCollider& player = Body("player", Vec3(0));
  player.gameObject().AddComponent<ContactLog>(log, [](Collider& other) { other.enabled = false; });
  for (const char* name : {"a", "b"})
    Box(name, Vec3(0), Vec3(1), true).gameObject().AddComponent<ContactLog>(log);
  Frames();
  EXPECT_THAT(TakeLog(), ElementsAre("player < a", "player < a", "player < b", "player < b"));
}

TEST_F(PhysicsTriggers, HandlerThatTearsTheSceneDownEndsTheReports) {
  // A contact that reloads the level removes every object at once, mid-report: neither the
  // player's second component nor the opponents hear anything after that.
  e.RegisterScene("level", [this](engine::Engine&) {
    BoxCollider& player = Box("player", Vec3(0), Vec3(1), true);
    player.gameObject().AddComponent<Rigidbody>().isKinematic = true;
    player.gameObject().AddComponent<ContactLog>(log, [this](Collider&) { e.LoadScene("empty"); });
    player.gameObject().AddComponent<ContactLog>(log);
    for (const char* name : {"a", "b", "c"})
      Box(name, Vec3(0), Vec3(1), true).gameObject().AddComponent<ContactLog>(log);
  });
  e.RegisterScene("empty", [](engine::Engine&) {});
  e.LoadScene("level");
  Frames(2);
  EXPECT_THAT(TakeLog(), ElementsAre("player < a"));
  EXPECT_EQ(e.physics().colliderCount(), 0u);
}

TEST_F(PhysicsTriggers, HandlerThatAddsCollidersKeepsReporting) {
  // Each contact spawns another trigger on the same spot: it is met in the next step.
  Body("player", Vec3(0));
  int spawned = 0;
  Box("spawner", Vec3(0), Vec3(1), true).gameObject().AddComponent<ContactLog>(log, [&](Collider&) {
    if (spawned++ == 0) Box("spawned", Vec3(0), Vec3(1), true);
  });
  Frames();
  EXPECT_THAT(TakeLog(), UnorderedElementsAre("player < spawner", "spawner < player"));
  Frames();
  EXPECT_THAT(TakeLog(), ElementsAre("player < spawned"));
}

// ---- Rigid bodies ----

using PhysicsBodies = PhysicsTest;

TEST_F(PhysicsBodies, VelocityMovesTheObjectEachStep) {
  auto& o = e.scene().CreateObject("grenade");
  auto& body = o.AddComponent<Rigidbody>();
  body.useGravity = false;
  body.velocity = Vec3(1, 0, 10);
  Frames(5);
  EXPECT_NEAR(o.transform().position().x, 0.1f, 1e-5f);
  EXPECT_NEAR(o.transform().position().z, 1.0f, 1e-5f);
  EXPECT_EQ(o.transform().position().y, 0);
}

TEST_F(PhysicsBodies, GravityAcceleratesThenMoves) {
  auto& o = e.scene().CreateObject("grenade");
  auto& body = o.AddComponent<Rigidbody>();
  body.velocity = Vec3(0, 5, 0);
  e.physics().gravity = Vec3(0, -10, 0);
  Frames(10);
  // Each step: velocity gains g·dt, then the object moves by the new velocity.
  EXPECT_NEAR(body.velocity.y, 5 - 10 * 0.2f, 1e-4f);
  float y = 0;
  for (int i = 1; i <= 10; ++i) y += (5 - 10 * 0.02f * i) * 0.02f;
  EXPECT_NEAR(o.transform().position().y, y, 1e-4f);
}

TEST_F(PhysicsBodies, KinematicAndHiddenBodiesStayPut) {
  auto& kinematic = e.scene().CreateObject("player");
  auto& k = kinematic.AddComponent<Rigidbody>();
  k.isKinematic = true;
  k.velocity = Vec3(0, 0, 3);
  auto& hidden = e.scene().CreateObject("hidden");
  hidden.AddComponent<Rigidbody>().velocity = Vec3(0, 0, 3);
  hidden.SetActive(false);
  Frames(5);
  EXPECT_EQ(kinematic.transform().position(), Vec3(0));
  EXPECT_EQ(k.velocity, Vec3(0, 0, 3));
  EXPECT_EQ(hidden.transform().position(), Vec3(0));
}

TEST_F(PhysicsBodies, ChildBodyMovesInWorldUnits) {
  auto& parent = e.scene().CreateObject("parent");
  parent.transform().localScale = Vec3(2);
  parent.transform().localRotation = Yaw(90);
  auto& child = e.scene().CreateObject("child", &parent.transform());
  auto& body = child.AddComponent<Rigidbody>();
  body.useGravity = false;
  body.velocity = Vec3(0, 0, 1);
  Frames(50);
  const Vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.z, 1, 1e-4f);
}

// ---- World boxes ----

TEST(PhysicsWorldBox, FollowsPositionRotationAndLossyScale) {
  engine::Engine e;
  auto& parent = e.scene().CreateObject("parent");
  parent.transform().localPosition = Vec3(10, 0, 0);
  parent.transform().localRotation = Yaw(90);
  parent.transform().localScale = Vec3(2, 2, 2);
  auto& child = e.scene().CreateObject("child", &parent.transform());
  child.transform().localScale = Vec3(1, 3, -1);
  auto& c = child.AddComponent<BoxCollider>();
  c.center = Vec3(0, 0.5f, 1);
  c.size = Vec3(0.5f, 1, 2);
  const engine::WorldBox b = c.worldBox();
  // Local +z turns to world +x under a 90° yaw; the scale is (2, 6, -2).
  EXPECT_NEAR(b.center.x, 10 - 2, 1e-4f);
  EXPECT_NEAR(b.center.y, 3, 1e-4f);
  EXPECT_NEAR(b.center.z, 0, 1e-4f);
  EXPECT_NEAR(b.halfExtents.x, 0.5f, 1e-5f);
  EXPECT_NEAR(b.halfExtents.y, 3, 1e-5f);
  EXPECT_NEAR(b.halfExtents.z, 2, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(b.rotation, Yaw(90))), 1, 1e-5f);
}

// ---- Box queries ----

using PhysicsOverlapBox = PhysicsTest;

TEST_F(PhysicsOverlapBox, LayerMasksSelectAndTriggersCount) {
  const int player = 8;
  const int opponent = 9;
  Box("ground", Vec3(0));
  Box("player", Vec3(0), Vec3(1), true, player);
  Box("zombie", Vec3(0, 0, 1), Vec3(1), true, opponent);
  Box("zombie far", Vec3(0, 0, 30), Vec3(1), true, opponent);
  const Vec3 c(0, 0, 5);
  const Vec3 h(0.5f, 3, 5);
  EXPECT_THAT(Query(c, h, Quat(1, 0, 0, 0), kOpponentMask), ElementsAre("zombie"));
  EXPECT_THAT(Query(c, h, Quat(1, 0, 0, 0), engine::LayerBit(player) | kOpponentMask),
              ElementsAre("player", "zombie"));
  EXPECT_THAT(Query(c, h, Quat(1, 0, 0, 0), ~0), ElementsAre("ground", "player", "zombie"));
  EXPECT_THAT(Query(c, h, Quat(1, 0, 0, 0), 0), IsEmpty());
  EXPECT_THAT(Query(Vec3(0, 0, 30), Vec3(0.1f), Quat(1, 0, 0, 0), ~0), ElementsAre("zombie far"));
}

TEST_F(PhysicsOverlapBox, RotatedQueryBox) {
  Box("side", Vec3(2.5f, 0, 0));
  Box("ahead", Vec3(0, 0, 2.5f));
  const Vec3 h(0.25f, 0.25f, 2.5f);  // long along its own z
  EXPECT_THAT(Query(Vec3(0), h), ElementsAre("ahead"));
  EXPECT_THAT(Query(Vec3(0), h, Yaw(90)), ElementsAre("side"));
  // At 45° the long axis points between them and reaches neither.
  EXPECT_THAT(Query(Vec3(0), h, Yaw(45)), IsEmpty());
}

TEST_F(PhysicsOverlapBox, RotatedCollidersAreTestedByTheirOwnAxes) {
  // A thin plank, 4 long on x and 0.2 thick, turned 45° about y: its long axis runs along
  // (0.71, 0, -0.71).
  BoxCollider& plank = Box("plank", Vec3(0), Vec3(4, 1, 0.2f));
  plank.transform().localRotation = Yaw(45);
  const Vec3 h(0.3f);
  // On the turned plank only: the straight plank spans z ±0.1.
  EXPECT_THAT(Query(Vec3(1.2f, 0, -1.2f), h), ElementsAre("plank"));
  // On the straight plank only, and inside the turned plank's world bounds: only the plank's
  // own thin axis separates them.
  EXPECT_THAT(Query(Vec3(1, 0, 0), h), IsEmpty());
  // Turned alike, the query lies beside the plank or along it.
  EXPECT_THAT(Query(Vec3(1, 0, 0), h, Yaw(45)), IsEmpty());
  EXPECT_THAT(Query(Vec3(1, 0, -1), Vec3(0.3f, 0.3f, 0.3f), Yaw(45)), ElementsAre("plank"));

  plank.transform().localRotation = Quat(1, 0, 0, 0);
  e.physics().MarkDirty();
  EXPECT_THAT(Query(Vec3(1.2f, 0, -1.2f), h), IsEmpty());
  EXPECT_THAT(Query(Vec3(1, 0, 0), h), ElementsAre("plank"));
}

TEST_F(PhysicsOverlapBox, ScaledCollidersAndCentres) {
  // The opponent's volume: size 0.25 × 1.5 × 0.25 centred 0.75 up, on a scaled object.
  BoxCollider& zombie = Box("zombie", Vec3(0, 0, 10), Vec3(0.25f, 1.5f, 0.25f), true);
  zombie.center = Vec3(0, 0.75f, 0);
  zombie.transform().localScale = Vec3(4);
  // Scaled, the volume reaches from y 0 to 6 and x ±0.5.
  EXPECT_THAT(Query(Vec3(0, 5.8f, 10), Vec3(0.1f)), ElementsAre("zombie"));
  EXPECT_THAT(Query(Vec3(0.45f, 1, 10), Vec3(0.01f)), ElementsAre("zombie"));
  EXPECT_THAT(Query(Vec3(0, 6.2f, 10), Vec3(0.1f)), IsEmpty());
  EXPECT_THAT(Query(Vec3(0.6f, 1, 10), Vec3(0.05f)), IsEmpty());
}

TEST_F(PhysicsOverlapBox, ResultsKeepCreationOrder) {
  // Made nearest-last, then shuffled along the track, then one made while hidden that wakes
  // after the rest: the answer stays in the order they were created.
  GameObject& late = e.scene().CreateObject("first made, woken last");
  late.SetActive(false);
  late.AddComponent<BoxCollider>();
  for (int i = 0; i < 5; ++i) Box("z" + std::to_string(i), Vec3(0, 0, 8.0f - 2 * i));
  const std::vector<std::string> made = {"z0", "z1", "z2", "z3", "z4"};
  EXPECT_EQ(Query(Vec3(0, 0, 5), Vec3(1, 1, 10)), made);
  const float shuffled[] = {3, 0, 9, 1, 5};
  for (int i = 0; i < 5; ++i)
    e.scene().Find("z" + std::to_string(i))->transform().localPosition.z = shuffled[i];
  Frames();
  EXPECT_EQ(Query(Vec3(0, 0, 5), Vec3(1, 1, 10)), made);
  late.SetActive(true);
  EXPECT_THAT(Query(Vec3(0, 0, 5), Vec3(1, 1, 10)),
              ElementsAre("first made, woken last", "z0", "z1", "z2", "z3", "z4"));
}

TEST_F(PhysicsOverlapBox, FindsCollidersThatOvertookEachOther) {
  // Ten opponents in a row turn round: the far end of the track becomes the near one.
  for (int i = 0; i < 10; ++i) Box("z" + std::to_string(i), Vec3(0, 0, 2.0f * i));
  Frames();
  for (int i = 0; i < 10; ++i)
    e.scene().Find("z" + std::to_string(i))->transform().localPosition.z = 18.0f - 2 * i;
  Frames();
  for (int i = 0; i < 10; ++i)
    EXPECT_THAT(Query(Vec3(0, 0, 18.0f - 2 * i), Vec3(0.2f)), ElementsAre("z" + std::to_string(i)));
}

TEST_F(PhysicsOverlapBox, SwitchedOffHiddenAndRemovedCollidersAreNotReported) {
  BoxCollider& off = Box("off", Vec3(0));
  BoxCollider& hidden = Box("hidden", Vec3(0));
  BoxCollider& removed = Box("removed", Vec3(0));
  Box("kept", Vec3(0));
  off.enabled = false;
  hidden.gameObject().SetActive(false);
  Ref<Collider> removedRef = Collider::RefOf<Collider>(&removed);
  removed.gameObject().Destroy();
  Frames();
  EXPECT_FALSE(removedRef);
  EXPECT_THAT(Query(Vec3(0), Vec3(1)), ElementsAre("kept"));
  // Switching back on needs no refresh.
  off.enabled = true;
  hidden.gameObject().SetActive(true);
  EXPECT_THAT(Query(Vec3(0), Vec3(1)), ElementsAre("off", "hidden", "kept"));
}

// Moves one opponent forward in FixedUpdate; another component queries in Update.
class Mover : public engine::Component {
 public:
  void FixedUpdate() override { transform().localPosition.z += 1; }
};
class Looker : public engine::Component {
 public:
  std::vector<std::string> seen;
  void Update() override {
    seen = Names(engine().physics().OverlapBox(Vec3(0, 0, 3), Vec3(0.4f), Quat(1, 0, 0, 0), ~0));
  }
};

TEST_F(PhysicsOverlapBox, QueriesSeeObjectsMovedThisFrame) {
  BoxCollider& zombie = Box("zombie", Vec3(0, 0, 0));
  zombie.gameObject().AddComponent<Mover>();
  auto& looker = e.scene().CreateObject("player").AddComponent<Looker>();
  Frames();  // Start
  Frames();  // z = 1
  EXPECT_THAT(looker.seen, IsEmpty());
  Frames(2);  // z = 3, moved in this frame's fixed step, seen in its Update
  EXPECT_THAT(looker.seen, ElementsAre("zombie"));
  Frames();
  EXPECT_THAT(looker.seen, IsEmpty());
}

TEST_F(PhysicsOverlapBox, CollidersMovedAwayAreNeverReported) {
  BoxCollider& zombie = Box("zombie", Vec3(0));
  EXPECT_THAT(Query(Vec3(0), Vec3(1)), ElementsAre("zombie"));
  // Moved by code between frames, no refresh asked: the old place is not reported.
  zombie.transform().localPosition = Vec3(0, 0, 50);
  EXPECT_THAT(Query(Vec3(0), Vec3(1)), IsEmpty());
  e.physics().MarkDirty();
  EXPECT_THAT(Query(Vec3(0, 0, 50), Vec3(1)), ElementsAre("zombie"));
  // A new collider is found without a refresh.
  Box("new", Vec3(0, 0, 50));
  EXPECT_THAT(Query(Vec3(0, 0, 50), Vec3(1)), ElementsAre("zombie", "new"));
}

// ---- Broad phase against brute force ----

// Corners of a world box.
std::array<Vec3, 8> Corners(const engine::WorldBox& b) {
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    const Vec3 s((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
    out[static_cast<std::size_t>(i)] = b.center + b.rotation * (s * b.halfExtents);
  }
  return out;
}

// Reference test by projecting corners on each candidate axis; slow and plain.
bool CornersOverlap(const engine::WorldBox& a, const engine::WorldBox& b) {
  std::vector<Vec3> axes;
  for (int i = 0; i < 3; ++i) {
    Vec3 ua(0), ub(0);
    ua[i] = 1;
    ub[i] = 1;
    axes.push_back(a.rotation * ua);
    axes.push_back(b.rotation * ub);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Vec3 n = glm::cross(axes[static_cast<std::size_t>(2 * i)],
                                axes[static_cast<std::size_t>(2 * j + 1)]);
      if (glm::length(n) > 1e-3f) axes.push_back(glm::normalize(n));
    }
  const auto ca = Corners(a);
  const auto cb = Corners(b);
  for (const Vec3& axis : axes) {
    float loA = 1e30f, hiA = -1e30f, loB = 1e30f, hiB = -1e30f;
    for (const Vec3& p : ca)
      loA = std::min(loA, glm::dot(p, axis)), hiA = std::max(hiA, glm::dot(p, axis));
    for (const Vec3& p : cb)
      loB = std::min(loB, glm::dot(p, axis)), hiB = std::max(hiB, glm::dot(p, axis));
    if (hiA < loB || hiB < loA) return false;
  }
  return true;
}

TEST_F(PhysicsOverlapBox, AgreesWithBruteForceOnARandomTrack) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0, 1);
  const auto randomRotation = [&] {
    return engine::QuatFromEuler(Vec3(unit(rng) * 360, unit(rng) * 360, unit(rng) * 360));
  };
  std::vector<BoxCollider*> all;
  for (int i = 0; i < 400; ++i) {
    // Mostly small boxes along the track, a few long ones (walls, the finish area).
    const bool longOne = i % 50 == 0;
    const Vec3 size =
        longOne ? Vec3(1, 1, 150) : Vec3(0.2f + unit(rng), 0.2f + unit(rng), 0.2f + unit(rng));
    BoxCollider& c =
        Box("c" + std::to_string(i), Vec3(unit(rng) * 8 - 4, unit(rng) * 4, unit(rng) * 200), size,
            unit(rng) < 0.5f, unit(rng) < 0.5f ? 9 : 0);
    c.transform().localRotation = randomRotation();
    all.push_back(&c);
  }
  // A few player-like bodies whose contacts are checked against the same reference.
  std::vector<BoxCollider*> bodies;
  for (int i = 0; i < 6; ++i) {
    BoxCollider& b = Body("body" + std::to_string(i), Vec3(0, 2, 20.0f + 30 * i));
    b.size = Vec3(3, 3, 6);
    bodies.push_back(&b);
  }
  std::set<std::string> touching;
  for (int round = 0; round < 9; ++round) {
    for (int q = 0; q < 50; ++q) {
      const engine::WorldBox query{
          Vec3(unit(rng) * 8 - 4, unit(rng) * 4, unit(rng) * 200),
          Vec3(0.2f + unit(rng) * 3, 0.2f + unit(rng) * 3, 0.2f + unit(rng) * 6), randomRotation()};
      std::vector<std::string> expected;
      for (BoxCollider* c : all)
        if (c->gameObject().layer == 9 && CornersOverlap(query, c->worldBox()))
          expected.push_back(c->gameObject().name);
      EXPECT_EQ(Query(query.center, query.halfExtents, query.rotation, kOpponentMask), expected)
          << "round " << round << " query " << q;
    }
    // Everything moves a little; every third round some jump far along the track.
    for (BoxCollider* c : all)
      c->transform().localPosition.z +=
          round % 3 == 2 && unit(rng) < 0.1f ? unit(rng) * 100 - 50 : unit(rng) * 2 - 1;
    for (BoxCollider* b : bodies) b->transform().localPosition.z += 3;
    Frames();
    std::set<std::string> now;
    std::vector<std::string> entered;
    for (BoxCollider* b : bodies)
      for (BoxCollider* c : all)
        if (CornersOverlap(b->worldBox(), c->worldBox())) {
          const std::string contact = b->gameObject().name + " < " + c->gameObject().name;
          now.insert(contact);
          if (!touching.count(contact)) entered.push_back(contact);
        }
    touching = now;
    std::vector<std::string> reported = TakeLog();
    std::sort(reported.begin(), reported.end());
    std::sort(entered.begin(), entered.end());
    EXPECT_EQ(reported, entered) << "round " << round;
  }
}

}  // namespace
