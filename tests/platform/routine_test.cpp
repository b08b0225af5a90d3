// Timed routines: first step inside the start call, waits of every kind, time scale 0, and
// routines ending with their host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"

namespace {

using engine::Engine;
using engine::Routine;

// Counts live instances, to prove that a cancelled routine frees its frame.
struct Counted {
  static int alive;
  Counted() { ++alive; }
  // Copies count as well, so the matching decrement in the destructor can't take the total below
  // the number of live instances.
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;

class Host : public engine::Component {
 public:
  std::vector<std::string> steps;

  // The name is taken by value, so it lives in the coroutine frame. A reference to the caller's
  // temporary string would dangle once the start call returned, before the end step is recorded.
  Routine Seconds(float s, std::string name) {
    steps.push_back(name + ":begin");
    co_await engine::WaitForSeconds(s);
    steps.push_back(name + ":end");
  }
  Routine Realtime(float s) {
    co_await engine::WaitForSecondsRealtime(s);
    steps.push_back("real:end");
  }
  Routine Frames() {
    steps.push_back("frame0");
    co_await engine::NextFrame{};
    steps.push_back("frame1");
    co_await engine::WaitForEndOfFrame{};
    steps.push_back("eof");
  }
  Routine Holding() {
    // This local lives in the coroutine frame, and the loop below never finishes, so its
    // destructor runs only when the suspended frame is destroyed.
    Counted c;
    for (;;) co_await engine::WaitForEndOfFrame{};
  }
  Routine HidesItself() {
    gameObject().SetActive(false);
    steps.push_back("after-hide");  // runs on until its next wait
    co_await engine::NextFrame{};
    steps.push_back("never");
  }
};

struct RoutineTest : ::testing::Test {
  Engine e;
  engine::Headless h{e, 0.1f};
  // The scene owns the host, so this reference is good only until the object's removal takes
  // effect.
  Host& host = e.scene().CreateObject("host").AddComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
  auto handle = host.StartCoroutine(host.Seconds(0.25f, "a"));
  EXPECT_EQ(host.steps, (std::vector<std::string>{"a:begin"}));
  EXPECT_TRUE(handle.IsRunning());
  EXPECT_FALSE(handle.IsEmpty());
  // Two frames of 0.1 s make 0.2 s, short of the 0.25 s wait; the third reaches 0.3 s and ends it.
  h.Step(2);
  EXPECT_EQ(host.steps.size(), 1u);
  h.Step(1);
  EXPECT_EQ(host.steps.back(), "a:end");
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(engine::RoutineHandle().IsEmpty());
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForTheNextFrame) {
  host.StartCoroutine(host.Seconds(0, "z"));
  EXPECT_EQ(host.steps.size(), 1u);
  h.Step();
  EXPECT_EQ(host.steps.back(), "z:end");
}

TEST_F(RoutineTest, GameTimeStandsStillAtTimeScaleZeroButRealTimeGoesOn) {
  host.StartCoroutine(host.Seconds(0.15f, "game"));
  host.StartCoroutine(host.Realtime(0.15f));
  e.time().timeScale = 0;
  h.Step(5);
  EXPECT_EQ(host.steps, (std::vector<std::string>{"game:begin", "real:end"}));
  e.time().timeScale = 1;
  // The frames at scale 0 added nothing to game time, so the whole 0.15 s is still to run: 0.1 s
  // after one frame, 0.2 s after two.
  h.Step(2);
  EXPECT_EQ(host.steps.back(), "game:end");
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
  std::vector<std::string> atDraw;
  // Copies the steps at each draw, so the last frame's copy shows what had run before drawing and
  // leaves out what came after.
  e.onDraw = [&] { atDraw = host.steps; };
  h.Step();
  host.StartCoroutine(host.Frames());  // between frames: the next one resumes it
  EXPECT_EQ(host.steps, (std::vector<std::string>{"frame0"}));
  h.Step();
  EXPECT_EQ(atDraw, (std::vector<std::string>{"frame0", "frame1"}))
      << "next frame resumes before drawing";
  EXPECT_EQ(host.steps.back(), "eof") << "end of frame resumes after drawing";
}

TEST_F(RoutineTest, HidingOrRemovingTheHostEndsItsRoutinesAndFreesThem) {
  auto a = host.StartCoroutine(host.Holding());
  EXPECT_EQ(Counted::alive, 1);
  h.Step(3);
  host.gameObject().SetActive(false);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_EQ(Counted::alive, 0);
  host.gameObject().SetActive(true);
  auto b = host.StartCoroutine(host.Holding());
  EXPECT_EQ(Counted::alive, 1);
  host.gameObject().Destroy();
  // Destroy takes effect during this frame. From here on the test uses only the handle and the
  // static count, not the host.
  h.Step();
  EXPECT_FALSE(b.IsRunning());
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineTest, ARoutineThatHidesItsHostEndsAtItsNextWait) {
  auto r = host.StartCoroutine(host.HidesItself());
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(host.steps, (std::vector<std::string>{"after-hide"}));
  // Showing the host again must not revive the ended routine, so "never" stays unrecorded.
  host.gameObject().SetActive(true);
  h.Step(3);
  EXPECT_EQ(host.steps.size(), 1u);
}

TEST_F(RoutineTest, AHiddenObjectStartsNoRoutine) {
  host.gameObject().SetActive(false);
  auto r = host.StartCoroutine(host.Seconds(1, "x"));
  EXPECT_FALSE(r.IsRunning());
  // An empty list also shows that calling the coroutine function runs none of its body; otherwise
  // "x:begin" would be here.
  EXPECT_TRUE(host.steps.empty());
}

TEST_F(RoutineTest, WaitsCarryFractionsOverInsteadOfLosingThem) {
  // Ten waits of 0.15 s at 0.1 s frames end at 1.5 s of game time, not later.
  struct Loop : engine::Component {
    int done = 0;
    Routine Run() {
      for (int i = 0; i < 10; ++i) {
        co_await engine::WaitForSeconds(0.15f);
        ++done;
      }
    }
  };
  auto& l = e.scene().CreateObject("l").AddComponent<Loop>();
  l.StartCoroutine(l.Run());
  // The waits fall due at multiples of 0.15 s: the ninth at 1.35 s, within these 1.4 s, and the
  // tenth at 1.5 s. Going on to 1.6 s keeps float rounding at 1.5 s from deciding the result.
  // Waits that restarted at their frame would take two frames each, hence 8 in 16 frames.
  h.Step(14);
  EXPECT_EQ(l.done, 9);
  h.Step(2);
  EXPECT_EQ(l.done, 10) << "each wait restarting at its frame would have made only 8";
}

}  // namespace
