// Ease curves, property tweens, loops, punches, unscaled time, kills and waiting routines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::LoopType;
using engine::Quat;
using engine::Tween;
using engine::Tweens;
using engine::Vec2;
using engine::Vec3;

// Slack for values that pass through float easing and blending. Tests that claim an exact landing
// use EXPECT_EQ or EXPECT_FLOAT_EQ instead.
constexpr float kEps = 1e-4f;

// Angle in degrees between two orientations. The absolute value of the dot product is used because
// q and -q are the same rotation, and the cap at 1 keeps rounding from handing acos a value it
// answers with NaN. The dot gives the cosine of half the angle, hence the factor 2.
float AngleBetween(Quat a, Quat b) {
  float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2 * std::acos(d));
}

struct EasePoint {
  Ease ease;
  float t;
  float value;
};

TEST(TweenEase, CurvesAtKnownPoints) {
  // The bounce curve is cut at 1/d, 2/d and 2.5/d, and it touches 1 at each cut and at t = 1.
  const float d = 2.75f;
  // Expected values come from the closed forms: OutCubic at 0.5 is 1 - 0.5^3 = 0.875, OutQuad is 1
  // - 0.5^2 = 0.75, and InOutSine at 0.25 is (1 - cos 45°) / 2 = 0.1464466. InBounce at 0.8 is 1 -
  // 0.3025 = 0.6975.
  const std::vector<EasePoint> points = {
      {Ease::Linear, 0, 0},
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::Linear, 1, 1},
      {Ease::OutCubic, 0, 0},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::OutCubic, 1, 1},
      {Ease::OutQuad, 0, 0},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 1, 1},
      {Ease::InOutSine, 0, 0},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 1, 1},
      // Out-bounce: the first arc rises to 1 at 1/2.75, then three shrinking hops.
      {Ease::OutBounce, 0, 0},
      {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 1 / d, 1},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 2 / d, 1},
      {Ease::OutBounce, 0.8f, 0.94f},
      {Ease::OutBounce, 2.5f / d, 1},
      {Ease::OutBounce, 0.95f, 0.98453125f},
      {Ease::OutBounce, 1, 1},
      // In-bounce mirrors it: 1 - outBounce(1 - t).
      {Ease::InBounce, 0, 0},
      {Ease::InBounce, 0.2f, 1 - 0.94f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InBounce, 0.8f, 0.6975f},
      {Ease::InBounce, 1, 1},
  };
  for (const EasePoint& p : points)
    EXPECT_NEAR(engine::Evaluate(p.ease, p.t), p.value, kEps)
        << "ease " << static_cast<int>(p.ease) << " at t=" << p.t;
}

TEST(TweenEase, OutBounceIsContinuousAcrossItsHops) {
  const float d = 2.75f;
  // Samples just before and just after each cut. The curve is steep there, about 5.5 per unit of
  // t, so 1e-4 to one side already costs about 5.5e-4; the 3e-3 limit leaves room for that but not
  // for pieces that fail to meet.
  for (float edge : {1 / d, 2 / d, 2.5f / d}) {
    EXPECT_NEAR(engine::Evaluate(Ease::OutBounce, edge - 1e-4f),
                engine::Evaluate(Ease::OutBounce, edge + 1e-4f), 3e-3f)
        << "jump at " << edge;
  }
}

// An engine with an object under a parent, both at rest at the origin.
struct Stage {
  // Must stay the first member: the references below are initialised from it in declaration order.
  Engine e;
  Tweens& tweens = e.tweens();
  GameObject& parent = e.scene().CreateObject("parent");
  GameObject& obj = e.scene().CreateObject("obj", &parent.transform());

  // Steps the tweens alone, with the same dt for both clocks. Frame count, routines and deferred
  // object removal are not driven by this; tests that need them call e.Frame.
  void Advance(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) tweens.Advance(dt, dt);
  }
};

// gtest builds a new fixture for each test, so every test starts with its own engine and a tween
// list of its own.
class TweenTest : public ::testing::Test, public Stage {};

struct PropertyCase {
  std::string name;
  // Puts the object in its starting state and then makes the tween. The order matters because a
  // tween reads its start value when it is made.
  std::function<Tween(Stage&)> start;
  // Reduces the state to one float. Rows that also guard a neighbouring component return -100, far
  // from both expected values, when that component has changed.
  std::function<float(Stage&)> read;
  float half;
  float end;
};

// One reading of each animated property halfway and at the end of a linear 1 s tween.
TEST(TweenProperty, EachPropertyReachesItsTarget) {
  const std::vector<PropertyCase> cases = {
      {"fill",
       [](Stage& s) {
         auto& img = s.obj.AddComponent<engine::UIImage>();
         img.setFillAmount(0);
         return s.tweens.Fill(img, 1, 1);
       },
       [](Stage& s) { return s.obj.GetComponent<engine::UIImage>()->fillAmount(); }, 0.5f, 1},
      {"world position under a moved parent",
       [](Stage& s) {
         // The object starts at world z 10, so halfway to 30 is 20. Treating the target as local
         // would run from 10 to 40 in world space and read 25 here.
         s.parent.transform().localPosition = {0, 0, 10};
         return s.tweens.Move(s.obj.transform(), {0, 0, 30}, 1);
       },
       [](Stage& s) { return s.obj.transform().position().z; }, 20, 30},
      {"world y keeps x",
       [](Stage& s) {
         // World y starts at 1 + 2 = 3 and goes to 1, passing 2 halfway. World x has to stay
         // exactly 4 throughout.
         s.parent.transform().localPosition = {0, 1, 0};
         s.obj.transform().localPosition = {4, 2, 0};
         return s.tweens.MoveY(s.obj.transform(), 1, 1);
       },
       [](Stage& s) {
         Vec3 p = s.obj.transform().position();
         return p.x == 4 ? p.y : -100;
       },
       2, 1},
      {"anchored position",
       [](Stage& s) {
         auto& r = s.obj.AddComponent<engine::RectTransform>();
         return s.tweens.AnchorPos(r, {100, 200}, 1);
       },
       [](Stage& s) { return s.obj.GetComponent<engine::RectTransform>()->anchoredPosition.y; },
       100, 200},
      {"anchored x keeps y",
       [](Stage& s) {
         auto& r = s.obj.AddComponent<engine::RectTransform>();
         // A nonzero y, so that a tween which wrote the whole vector with y = 0 would be caught by
         // the reader.
         r.anchoredPosition = {0, 7};
         return s.tweens.AnchorPosX(r, 50, 1);
       },
       [](Stage& s) {
         Vec2 p = s.obj.GetComponent<engine::RectTransform>()->anchoredPosition;
         return p.y == 7 ? p.x : -100;
       },
       25, 50},
      {"uniform scale", [](Stage& s) { return s.tweens.Scale(s.obj.transform(), 3.0f, 1); },
       [](Stage& s) { return s.obj.transform().localScale.z; }, 2, 3},
      {"vector scale", [](Stage& s) { return s.tweens.Scale(s.obj.transform(), Vec3(1, 5, 1), 1); },
       [](Stage& s) { return s.obj.transform().localScale.y; }, 3, 5},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each row keeps components and parent offsets of earlier rows out of the
    // reading.
    Stage s;
    // Linear makes half the time equal half the way; the handle returned by the setter still
    // refers to the same tween.
    Tween t = c.start(s).SetEase(Ease::Linear);
    s.Advance(0.5f);
    EXPECT_NEAR(c.read(s), c.half, kEps);
    s.Advance(0.5f);
    EXPECT_NEAR(c.read(s), c.end, kEps);
    EXPECT_TRUE(t.IsComplete());
  }
}

TEST_F(TweenTest, CompletesOnceAndThenLeavesTheValueAlone) {
  int completions = 0;
  Tween t = tweens.Move(obj.transform(), {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] {
    ++completions;
  });
  Advance(0.25f);
  EXPECT_NEAR(obj.transform().position().x, 2.5f, kEps);
  EXPECT_TRUE(t.IsActive());
  // Total time is now 1.05 s of a 1 s tween. The progress has to be capped, or x would be 10.5.
  Advance(0.8f);
  EXPECT_FLOAT_EQ(obj.transform().position().x, 10) << "the last step lands on the target";
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(completions, 1);
  // Moves the object after completion; a tween still in the list would pull it back to 10 in the
  // next step.
  obj.transform().localPosition = {3, 0, 0};
  Advance(1);
  EXPECT_EQ(obj.transform().localPosition.x, 3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenIsMade) {
  obj.transform().localPosition = {1, 0, 0};
  tweens.Move(obj.transform(), {3, 0, 0}, 1).SetEase(Ease::Linear);
  // Moved only after the tween was made. From the recorded start of 1, halfway to 3 is 2; a start
  // read at the first step would give 51.5.
  obj.transform().localPosition = {100, 0, 0};
  Advance(0.5f);
  EXPECT_NEAR(obj.transform().position().x, 2, kEps);
}

TEST_F(TweenTest, DefaultEaseIsTakenAtCreation) {
  tweens.defaultEase = Ease::Linear;
  Tween t = tweens.Scale(obj.transform(), 2.0f, 1);
  // Changing the default must not reach the existing tween: OutCubic would give 1.875 at the half,
  // where linear gives 1.5.
  tweens.defaultEase = Ease::OutCubic;
  Advance(0.5f);
  EXPECT_NEAR(obj.transform().localScale.x, 1.5f, kEps);
  // Asking for Default later still means the ease of the moment the tween was made.
  t.SetEase(Ease::Default);
  Advance(0.25f);
  EXPECT_NEAR(obj.transform().localScale.x, 1.75f, kEps);
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
  // Quat(1, 0, 0, 0) below is the identity, as glm takes w first, so the halfway check measures
  // the distance from zero rotation.
  obj.transform().setLocalEulerAngles({0, 350, 0});
  tweens.LocalRotate(obj.transform(), {0, 10, 0}, 1).SetEase(Ease::Linear);
  Advance(0.5f);
  EXPECT_LT(AngleBetween(obj.transform().localRotation, Quat(1, 0, 0, 0)), 0.01f)
      << "halfway from 350 to 10 degrees is 0, not 180";
  Advance(0.5f);
  EXPECT_LT(AngleBetween(obj.transform().localRotation, engine::QuatFromEuler({0, 10, 0})), 0.01f);
}

TEST_F(TweenTest, WorldRotationAccountsForTheParent) {
  // The object inherits 90 degrees, so its world yaw runs from 90 to 180 and passes 135. At the
  // end the local yaw is what remains after the parent's share, 180 - 90 = 90.
  parent.transform().setLocalEulerAngles({0, 90, 0});
  tweens.Rotate(obj.transform(), {0, 180, 0}, 1).SetEase(Ease::Linear);
  Advance(0.5f);
  EXPECT_LT(AngleBetween(obj.transform().rotation(), engine::QuatFromEuler({0, 135, 0})), 0.01f);
  Advance(0.5f);
  EXPECT_LT(AngleBetween(obj.transform().localRotation, engine::QuatFromEuler({0, 90, 0})), 0.01f);
}

TEST_F(TweenTest, YoyoLegsGoThereAndBack) {
  struct Case {
    int loops;
    float endScale;
  };
  // Two legs finish back at 1, three finish at the target 2.
  for (Case c : {Case{2, 1}, Case{3, 2}}) {
    SCOPED_TRACE(c.loops);
    obj.transform().localScale = {1, 1, 1};
    Tween t = tweens.Scale(obj.transform(), 2.0f, 1)
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, LoopType::Yoyo);
    // Seven quarter steps cover the whole first leg and three quarters of the second, which is the
    // same path for both loop counts.
    const std::vector<float> expected = {1.25f, 1.5f, 1.75f, 2, 1.75f, 1.5f, 1.25f};
    for (float v : expected) {
      Advance(0.25f);
      EXPECT_NEAR(obj.transform().localScale.x, v, kEps);
    }
    EXPECT_TRUE(t.IsActive());
    // Plays the remaining quarters in one step: with 2 legs 8 - 7 = 1, or 0.25 s; with 3 legs 12 -
    // 7 = 5, or 1.25 s, which also crosses a leg boundary.
    Advance(0.25f * (4 * c.loops - 7));
    EXPECT_TRUE(t.IsComplete());
    EXPECT_NEAR(obj.transform().localScale.x, c.endScale, kEps)
        << "an even count of legs ends where it began";
  }
}

TEST_F(TweenTest, YoyoBackLegMirrorsTheEase) {
  // The back leg runs the curve in reverse. At 0.75 s into it the scale is 1 + OutCubic(0.25) =
  // 1.578; easing afresh from 2 down to 1 would give 1.016 instead.
  tweens.Scale(obj.transform(), 2.0f, 1).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo);
  Advance(0.25f);
  const float forward = obj.transform().localScale.x;
  Advance(1.5f);  // 0.75 s into the leg back: the same point of the curve
  EXPECT_NEAR(obj.transform().localScale.x, forward, kEps);
}

TEST_F(TweenTest, RestartLoopsJumpBackToTheStart) {
  Tween t = tweens.Move(obj.transform(), {10, 0, 0}, 1)
                .SetEase(Ease::Linear)
                .SetLoops(2, LoopType::Restart);
  Advance(0.5f);
  EXPECT_NEAR(obj.transform().position().x, 5, kEps);
  // Time is 1.25 s, a quarter into the second leg, which starts again from 0 and so reads 2.5.
  Advance(0.75f);
  EXPECT_NEAR(obj.transform().position().x, 2.5f, kEps);
  // Reaches exactly 2 s. The last leg must rest on its target and not wrap round to the start once
  // more.
  Advance(0.75f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FLOAT_EQ(obj.transform().position().x, 10);
}

TEST_F(TweenTest, EndlessLoopSurvivesAFrameSpanningManyLegs) {
  Tween t =
      tweens.Scale(obj.transform(), 2.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Advance(50.125f);  // 100 legs, then a quarter of a forward one
  EXPECT_TRUE(t.IsActive());
  EXPECT_NEAR(obj.transform().localScale.x, 1.25f, 1e-3f);
  Advance(0.5f);  // a quarter into the leg back
  EXPECT_NEAR(obj.transform().localScale.x, 1.75f, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheNextAdvance) {
  int done = 0;
  // Asks for endless loops on purpose: legs of no length never use up any time, so a zero duration
  // has to end the tween regardless of the loop count.
  Tween t = tweens.Move(obj.transform(), {0, 4, 0}, 0).SetLoops(-1).OnComplete([&] { ++done; });
  EXPECT_EQ(obj.transform().position().y, 0) << "nothing moves before the tweens advance";
  tweens.Advance(0, 0);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(obj.transform().position().y, 4);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, LaterTweenOfTheSamePropertyWins) {
  tweens.Move(obj.transform(), {10, 0, 0}, 1).SetEase(Ease::Linear);
  // Neither tween cancels the other. Both write x in every step in the order they were made, so
  // the first sets 5 and the second overwrites it with -10 * 0.25 = -2.5.
  tweens.Move(obj.transform(), {-10, 0, 0}, 2).SetEase(Ease::Linear);
  Advance(0.5f);
  EXPECT_NEAR(obj.transform().position().x, -2.5f, kEps);
  EXPECT_EQ(tweens.ActiveCount(), 2);
}

struct PunchCase {
  // At 1 the scale also swings below its rest value; at 0 it stays on the side of the punch.
  float elasticity;
  bool swingsBack;
};

TEST_F(TweenTest, PunchScaleShakesAndComesBackToRest) {
  for (PunchCase c : {PunchCase{1, true}, PunchCase{0, false}}) {
    SCOPED_TRACE(c.elasticity);
    obj.transform().localScale = {2, 2, 2};
    Tween t = tweens.PunchScale(obj.transform(), {0.2f, 0.2f, 0.2f}, 0.5f, 10, c.elasticity);
    float highest = 2, lowest = 2;
    // 49 steps of 0.01 s stop just short of the 0.5 s duration, and the 0.02 s step after the loop
    // carries the tween past its end.
    for (int i = 0; i < 49; ++i) {
      Advance(0.01f);
      highest = std::max(highest, obj.transform().localScale.x);
      lowest = std::min(lowest, obj.transform().localScale.x);
    }
    EXPECT_GT(highest, 2.1f) << "the first swing is close to the full punch";
    EXPECT_LE(highest, 2.2f + kEps);
    if (c.swingsBack) {
      EXPECT_LT(lowest, 1.95f);
    } else {
      EXPECT_GE(lowest, 2 - kEps);
    }
    Advance(0.02f);
    EXPECT_TRUE(t.IsComplete());
    // Exact comparison: the final step has to restore the recorded rest value, not add an offset
    // that has merely become tiny.
    EXPECT_EQ(obj.transform().localScale, Vec3(2, 2, 2)) << "exactly back at rest";
  }
}

TEST_F(TweenTest, PunchSwingsFadeOut) {
  tweens.PunchScale(obj.transform(), {1, 1, 1}, 1, 4, 1);
  float firstQuarter = 0, lastQuarter = 0;
  for (int i = 1; i < 100; ++i) {
    Advance(0.01f);
    float off = std::abs(obj.transform().localScale.x - 1);
    // Compares the largest distance from rest in the first and the last quarter of the second;
    // peaks are used because single samples may fall where a swing crosses rest.
    if (i <= 25) firstQuarter = std::max(firstQuarter, off);
    if (i >= 75) lastQuarter = std::max(lastQuarter, off);
  }
  EXPECT_GT(firstQuarter, 0.5f);
  EXPECT_LT(lastQuarter, firstQuarter / 4);
}

TEST_F(TweenTest, EndlessPunchRotationKilledWithCompleteRestsExactly) {
  obj.transform().setLocalEulerAngles({0, 30, 0});
  // A copy, so it keeps the original rotation while the punch changes the transform.
  const Quat rest = obj.transform().localRotation;
  Tween t = tweens.PunchRotation(obj.transform(), {0, 0, 10}, 1, 10, 1).SetLoops(-1);
  Advance(0.5f);
  Advance(0.52f);  // into the second loop
  EXPECT_TRUE(t.IsActive());
  // Makes sure the object is really away from rest; otherwise the exact comparison after the kill
  // would prove nothing.
  EXPECT_GT(AngleBetween(obj.transform().localRotation, rest), 0.1f);
  EXPECT_EQ(tweens.Kill(obj.transform(), true), 1);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(obj.transform().localRotation, rest);
}

TEST_F(TweenTest, KillWithoutCompleteStopsWhereItIs) {
  GameObject& other = e.scene().CreateObject("other");
  int done = 0;
  Tween a =
      tweens.Move(obj.transform(), {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Tween b = tweens.Scale(obj.transform(), 3.0f, 1);
  Tween c = tweens.Scale(other.transform(), 3.0f, 1);
  Advance(0.5f);
  // Kill by target returns how many tweens it stopped: the move and the scale here, and none when
  // it is repeated below.
  EXPECT_EQ(tweens.Kill(obj.transform()), 2);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(a.IsComplete());
  Advance(1);
  EXPECT_NEAR(obj.transform().position().x, 5, kEps);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(c.IsComplete()) << "another object's tween runs on";
  EXPECT_EQ(tweens.Kill(obj.transform()), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndOfTheLastLeg) {
  int done = 0;
  obj.transform().localScale = {1, 1, 1};
  auto& rect = obj.AddComponent<engine::RectTransform>();
  tweens.Scale(obj.transform(), 2.0f, 1).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
  tweens.AnchorPos(rect, {40, 0}, 1);
  Advance(0.3f);
  // The scale is killed inside its first leg but takes the end of all its legs, 1, rather than
  // that leg's target of 2. The callback still runs, once.
  EXPECT_EQ(tweens.Kill(obj.transform(), true), 2)
      << "anchored-position tweens belong to the element's transform";
  EXPECT_EQ(obj.transform().localScale.x, 1) << "two yoyo legs end at the start";
  EXPECT_EQ(rect.anchoredPosition.x, 40);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillWithCompleteEndsAnEndlessLoopWithItsCurrentLeg) {
  struct Case {
    float at;
    float endScale;
  };
  // With no last leg to jump to, the leg in progress decides: 0.5 s is in the first leg, going to
  // 2; 1.5 s in the second, back to 1; 2.25 s in the third, to 2 again.
  for (Case c : {Case{0.5f, 2}, Case{1.5f, 1}, Case{2.25f, 2}}) {
    SCOPED_TRACE(c.at);
    obj.transform().localScale = {1, 1, 1};
    Tween t = tweens.Scale(obj.transform(), 2.0f, 1).SetLoops(-1, LoopType::Yoyo);
    Advance(c.at);
    t.Kill(true);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(obj.transform().localScale.x, c.endScale);
  }
}

TEST_F(TweenTest, KillOfAnImageStopsItsFill) {
  auto& img = obj.AddComponent<engine::UIImage>();
  img.setFillAmount(0);
  Tween t = tweens.Fill(img, 1, 1).SetEase(Ease::Linear);
  tweens.Move(obj.transform(), {1, 0, 0}, 1);
  Advance(0.25f);
  // Matches only tweens made on the image itself; the move of the same object's transform runs on
  // to its target.
  EXPECT_EQ(tweens.Kill(img), 1);
  Advance(1);
  EXPECT_NEAR(img.fillAmount(), 0.25f, kEps);
  EXPECT_FLOAT_EQ(obj.transform().position().x, 1);
}

TEST_F(TweenTest, TweensMadeInCallbacksWaitForTheNextAdvance) {
  std::vector<Tween> made;
  tweens.Move(obj.transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    // Enough new tweens to move the list's storage while it is walked.
    for (int i = 0; i < 64; ++i)
      made.push_back(tweens.Move(obj.transform(), {1, 5, 0}, 1).SetEase(Ease::Linear));
  });
  Advance(0.5f);
  // Stepping the new tweens in the same pass would already have raised y to 2.5. The count of 64
  // also shows that the finished tween has left the list.
  EXPECT_EQ(obj.transform().position(), Vec3(1, 0, 0)) << "the new tweens did not move yet";
  EXPECT_EQ(tweens.ActiveCount(), 64);
  Advance(0.5f);
  EXPECT_NEAR(obj.transform().position().y, 2.5f, kEps);
}

TEST_F(TweenTest, TweenKilledByACallbackDoesNotStepInThatAdvance) {
  GameObject& other = e.scene().CreateObject("other");
  // Made before the victim and therefore stepped first, so its callback kills the victim before
  // that one's turn. A victim stepped anyway would stand at x = 4.
  tweens.Scale(obj.transform(), 2.0f, 0.5f).OnComplete([&] { tweens.Kill(other.transform()); });
  Tween victim = tweens.Move(other.transform(), {8, 0, 0}, 1).SetEase(Ease::Linear);
  Advance(0.5f);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(other.transform().position().x, 0);
}

TEST_F(TweenTest, TweenOfARemovedObjectStopsSilently) {
  int done = 0;
  Tween move = tweens.Move(obj.transform(), {10, 0, 0}, 1).OnComplete([&] { ++done; });
  Tween fill = tweens.Fill(obj.AddComponent<engine::UIImage>(), 0, 1).OnComplete([&] { ++done; });
  Advance(0.25f);
  obj.Destroy();
  e.Frame(0.25f);  // the tweens step, then the removal takes effect at the end of the frame
  // The last tween step still found the target in place, so the tween has not yet noticed the
  // removal. That leaves a live handle with a dead target for the kill below.
  ASSERT_TRUE(move.IsActive());
  move.Kill(true);  // its target is gone: nothing to jump to, nothing to report
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(move.IsComplete());
  // The fill was not killed by hand; this step finds its image gone and drops it without calling
  // OnComplete.
  e.Frame(0.25f);
  EXPECT_FALSE(fill.IsActive());
  EXPECT_FALSE(fill.IsComplete());
  EXPECT_EQ(done, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
  GameObject& hand = e.scene().CreateObject("hand");
  Tween scaled = tweens.Move(obj.transform(), {10, 0, 0}, 1).SetEase(Ease::Linear);
  Tween unscaled = tweens.Move(hand.transform(), {10, 0, 0}, 1).SetEase(Ease::Linear).SetUnscaled();
  e.time().timeScale = 0;
  // Half a second of paused frames moves only the unscaled tween, to 5. The later 0.25 s frame at
  // half speed adds 0.125 s to the scaled one, giving 1.25, and the full 0.25 s to the other,
  // giving 7.5.
  for (int i = 0; i < 4; ++i) e.Frame(0.125f);
  EXPECT_EQ(obj.transform().position().x, 0);
  EXPECT_NEAR(hand.transform().position().x, 5, kEps);
  e.time().timeScale = 0.5f;
  e.Frame(0.25f);
  EXPECT_NEAR(obj.transform().position().x, 1.25f, kEps);
  EXPECT_NEAR(hand.transform().position().x, 7.5f, kEps);
}

// Waits on a tween and writes down the frame it resumed in and what the wait said.
class TweenWaiter : public engine::Component {
 public:
  // Zero stands for not resumed yet, which works because the frame count is already above zero
  // once a frame has run.
  std::uint64_t resumedAt = 0;
  bool completed = false;
  // Takes the handle by value so that the suspended routine owns a copy and does not depend on the
  // caller's variable.
  engine::Routine Wait(Tween t) {
    completed = co_await t.Wait();
    resumedAt = engine().time().frameCount;
  }
};

TEST_F(TweenTest, RoutineResumesInTheFrameTheTweenCompletes) {
  auto& waiter = obj.AddComponent<TweenWaiter>();
  Tween t = tweens.Scale(parent.transform(), 2.0f, 0.5f);
  auto handle = waiter.StartCoroutine(waiter.Wait(t));
  std::uint64_t completedAt = 0;
  // Ten frames is only a bound against a tween that never ends; 0.5 s at 0.125 s per frame
  // completes in frame 4.
  for (int i = 0; i < 10 && !completedAt; ++i) {
    e.Frame(0.125f);
    if (t.IsComplete()) completedAt = e.time().frameCount;
    if (!completedAt) {
      EXPECT_EQ(waiter.resumedAt, 0u);
    }
  }
  ASSERT_EQ(completedAt, 4u);
  // The wait must not cost an extra frame: the routine has to run after the tween step of that
  // very frame.
  EXPECT_EQ(waiter.resumedAt, completedAt);
  EXPECT_TRUE(waiter.completed);
  EXPECT_FALSE(handle.IsRunning());
}

// However a long tween is ended between two frames, its waiter resumes at the next tween step
// that finds it over and learns whether it completed.
TEST_F(TweenTest, RoutineResumesWhenItsTweenEndsEarlyAndKnowsWhetherItCompleted) {
  struct Case {
    const char* name;
    std::function<void(Tween&, GameObject&)> end;
    bool completed;
    std::uint64_t framesToResume;
  };
  const std::vector<Case> cases = {
      {"stopped through its handle", [](Tween& t, GameObject&) { t.Kill(); }, false, 1},
      {"stopped through its target",
       [this](Tween&, GameObject& target) { tweens.Kill(target.transform()); }, false, 1},
      {"completed by a kill",
       [this](Tween&, GameObject& target) { tweens.Kill(target.transform(), true); }, true, 1},
      // The removal takes effect at the end of the next frame.
      {"its target removed", [](Tween&, GameObject& target) { target.Destroy(); }, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& target = e.scene().CreateObject("target");
    auto& waiter = e.scene().CreateObject("waiter").AddComponent<TweenWaiter>();
    // Preset to the opposite of the expected answer, so a routine that never stored a result fails
    // the last check.
    waiter.completed = !c.completed;
    // Ten seconds is far longer than the few frames played, so the tween can end only through the
    // row's action.
    Tween t = tweens.Scale(target.transform(), 2.0f, 10);
    waiter.StartCoroutine(waiter.Wait(t));
    // Lets the wait begin and the tween take a step before it is ended.
    e.Frame(0.125f);
    c.end(t, target);
    const std::uint64_t endedAt = e.time().frameCount;
    for (std::uint64_t i = 0; i < c.framesToResume; ++i) {
      // Checked before each frame, so ending the tween must not resume the routine on the spot. In
      // the first row the tween ends after frame 1 and the routine resumes in frame 2.
      EXPECT_EQ(waiter.resumedAt, 0u);
      e.Frame(0.125f);
    }
    EXPECT_EQ(waiter.resumedAt, endedAt + c.framesToResume);
    EXPECT_EQ(waiter.completed, c.completed);
  }
}

}  // namespace
