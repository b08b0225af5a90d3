// Animation controllers: playing states, exit hooks, chaining, holding and waiting for an end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using engine::AnimationState;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorStateInfo;
using engine::Engine;
using engine::GameObject;

// Writes down every exit and can act on it.
class ExitRecorder : public engine::StateMachineBehaviour {
 public:
  // The log is kept by reference, so the vector passed in must outlive the recorder. Several
  // recorders can share one log, which then shows their exits in the order they happened.
  explicit ExitRecorder(std::vector<std::string>& log) : log_(log) {}
  std::function<void(Animator&)> onExit;
  // The entry is written before the callback runs, so it stands whatever the callback does, and
  // exits set off from inside it would follow it. An exit from Fire on layer 0 reads "Fire@0".
  void OnStateExit(Animator& a, const AnimatorStateInfo& info, int layer) override {
    log_.push_back(info.name + "@" + std::to_string(layer));
    // Calling an empty std::function throws, so a recorder with no callback set only logs.
    if (onExit) onExit(a);
  }

 private:
  std::vector<std::string>& log_;
};

// The pose of every state: x is the time into the clip, y says which clip.
AnimationState MakeState(std::string name, float length, bool loop, std::string next, float id) {
  AnimationState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.next = std::move(next);
  // The id is captured by value because the pose function is called long after MakeState has
  // returned. Writing both numbers into the position lets a test read back which clip was posed
  // last and at what second.
  s.pose = [id](GameObject& root, float seconds) {
    root.transform().localPosition = {seconds, id, 0};
  };
  return s;
}

class AnimatorTest : public ::testing::Test {
 protected:
  Engine e;
  std::vector<std::string> exits;
  // Both hooks bind to exits while the fixture is being constructed, so exits has to stay declared
  // above them. Members are destroyed in reverse order, which also keeps the log alive longer than
  // the fixture's own handles to the hooks.
  std::shared_ptr<ExitRecorder> fireHook = std::make_shared<ExitRecorder>(exits);
  std::shared_ptr<ExitRecorder> reloadHook = std::make_shared<ExitRecorder>(exits);
  GameObject* gun = nullptr;
  Animator* anim = nullptr;

  // Idle loops; Fire plays half a second then goes back to Idle; Reload holds at its end.
  void SetUp() override {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Gun";
    c->states.push_back(MakeState("Idle", 1, true, "", 1));
    c->states.push_back(MakeState("Fire", 0.5f, false, "Idle", 2));
    c->states.push_back(MakeState("Reload", 1, false, "", 3));
    // The indices follow the order of the pushes above: 1 is Fire and 2 is Reload. Adding a state
    // before them would hang the hooks on the wrong states.
    c->states[1].behaviours.push_back(fireHook);
    c->states[2].behaviours.push_back(reloadHook);
    c->defaultState = "Idle";
    // The animator is added before it has a controller. The build bracket puts off its waking
    // until EndBuild, by which time the controller is set and the default state can be entered.
    e.scene().BeginBuild();
    gun = &e.scene().CreateObject("gun");
    anim = &gun->AddComponent<Animator>();
    anim->controller = c;
    e.scene().EndBuild();
  }

  // These read the pose last applied to the object, not the animator's own clock, so they also
  // prove that the pose was really written.
  float clipTime() const { return gun->transform().localPosition.x; }
  float clipId() const { return gun->transform().localPosition.y; }
};

TEST_F(AnimatorTest, WakesInTheDefaultStateWithItsPose) {
  EXPECT_EQ(anim->CurrentStateName(0), "Idle");
  EXPECT_EQ(clipId(), 1);
  e.Frame(0.25f);
  EXPECT_NEAR(clipTime(), 0.25f, 1e-5f);
  // Five frames of 0.25 make 1.25 seconds on a clip of length 1. The pose wraps to 0.25, while
  // normalizedTime goes on counting whole loops and reads 1.25.
  for (int i = 0; i < 4; ++i) e.Frame(0.25f);
  EXPECT_NEAR(clipTime(), 0.25f, 1e-5f) << "a looping clip wraps round";
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo().normalizedTime, 1.25f, 1e-5f);
  EXPECT_TRUE(exits.empty()) << "a looping state never finishes";
}

TEST_F(AnimatorTest, PlayRestartsTheStateAndRunsItsHookEvenWhenAlreadyPlaying) {
  anim->Play("Fire");
  anim->Advance(0.3f);
  EXPECT_NEAR(clipTime(), 0.3f, 1e-5f);
  anim->Play("Fire");
  EXPECT_EQ(clipTime(), 0) << "the pose is set at once";
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, 0);
  EXPECT_EQ(exits, (std::vector<std::string>{"Fire@0"}));
}

TEST_F(AnimatorTest, UnknownStateIsIgnored) {
  anim->Play("Fire");
  anim->Play("Dance");
  EXPECT_EQ(anim->CurrentStateName(), "Fire");
  EXPECT_TRUE(exits.empty());
}

TEST_F(AnimatorTest, PlayingAwayRunsTheHookOfTheStateLeft) {
  anim->Play("Reload");
  anim->Advance(0.4f);
  // Fire is only entered here, and entering must not call an exit hook, so any call is a failure.
  fireHook->onExit = [](Animator&) { ADD_FAILURE() << "Fire was never playing"; };
  std::string stateDuringHook;
  reloadHook->onExit = [&](Animator& a) { stateDuringHook = a.CurrentStateName(); };
  anim->Play("Fire");
  EXPECT_EQ(exits, (std::vector<std::string>{"Reload@0"}));
  EXPECT_EQ(stateDuringHook, "Reload") << "the hook runs before the switch";
  EXPECT_EQ(anim->CurrentStateName(), "Fire");
  EXPECT_EQ(clipId(), 2);
}

TEST_F(AnimatorTest, FinishedStateRunsItsHookAndMovesToNext) {
  anim->Play("Fire");
  anim->Advance(0.25f);
  EXPECT_TRUE(exits.empty());
  // The total is 0.55 against a length of 0.5. The 0.05 left over is not carried into Idle, which
  // is why its clip time is exactly 0 below.
  anim->Advance(0.3f);
  EXPECT_EQ(exits, (std::vector<std::string>{"Fire@0"}));
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_EQ(clipId(), 1);
  EXPECT_EQ(clipTime(), 0);
}

TEST_F(AnimatorTest, StateWithoutNextHoldsItsLastPoseAndRunsItsHookOnce) {
  anim->Play("Reload");
  // The step overshoots the length of 1 by 0.2, and the pose is held at 1 rather than 1.2. The
  // hook runs here, when the end is reached, not later when the state is left.
  anim->Advance(1.2f);
  EXPECT_EQ(exits, (std::vector<std::string>{"Reload@0"}));
  EXPECT_EQ(anim->CurrentStateName(), "Reload") << "holding counts as the same state";
  EXPECT_TRUE(anim->holding());
  EXPECT_EQ(clipTime(), 1);
  anim->Advance(1);
  anim->Play("Idle");
  EXPECT_EQ(exits.size(), 1u) << "leaving a held state runs no second hook";
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, HookThatPlaysWinsOverTheMoveThatCausedTheExit) {
  // The hook calls Play while Fire is still the current state. That inner call must not run Fire's
  // hook again, or it would recurse without end.
  fireHook->onExit = [](Animator& a) { a.Play("Reload"); };
  // Finishing: the hook's choice replaces Fire's next.
  anim->Play("Fire");
  anim->Advance(0.6f);
  EXPECT_EQ(anim->CurrentStateName(), "Reload");
  EXPECT_EQ(clipTime(), 0);
  // Playing away: the hook's choice replaces the one asked for.
  anim->Play("Fire");
  anim->Play("Idle");
  EXPECT_EQ(anim->CurrentStateName(), "Reload");
  // The first entry is Fire finishing, the second is Reload being left by the second Play("Fire"),
  // and the third is Fire being left by Play("Idle"). Each exit is logged once, although the hook
  // plays a state of its own in both Fire exits.
  EXPECT_EQ(exits, (std::vector<std::string>{"Fire@0", "Reload@0", "Fire@0"}));
}

TEST_F(AnimatorTest, HookThatReplaysItsOwnStateRunsOncePerLeave) {
  int replays = 0;
  reloadHook->onExit = [&](Animator& a) {
    if (++replays < 3) a.Play("Reload");
  };
  anim->Play("Reload");
  // Each step of 1 is a whole Reload. The first two ends replay it, the third leaves it holding
  // because the count has reached 3, and the fourth step finds a held state and runs no hook.
  for (int i = 0; i < 4; ++i) anim->Advance(1);
  EXPECT_EQ(replays, 3);
  EXPECT_TRUE(anim->holding());
}

TEST_F(AnimatorTest, HookMayRemoveTheAnimatedObject) {
  fireHook->onExit = [](Animator& a) { a.gameObject().Destroy(); };
  // The raw pointer dangles once the object is removed, so the check after removal goes through a
  // ref, which then tests false.
  auto ref = engine::Component::RefOf(anim);
  anim->Play("Fire");
  e.Frame(0.3f);
  e.Frame(0.3f);  // finishes, the hook asks for removal, removal at the end of the frame
  EXPECT_FALSE(ref);
  e.Frame(0.3f);
  EXPECT_EQ(exits, (std::vector<std::string>{"Fire@0"}));
}

TEST_F(AnimatorTest, HiddenObjectsDoNotAdvance) {
  anim->Play("Fire");
  gun->SetActive(false);
  // These two frames add up to 0.6, enough to finish Fire had the object been active. The same two
  // frames after reactivation do finish it, from a start at 0.
  e.Frame(0.3f);
  e.Frame(0.3f);
  EXPECT_EQ(anim->CurrentStateName(), "Fire");
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().normalizedTime, 0);
  gun->SetActive(true);
  e.Frame(0.3f);
  e.Frame(0.3f);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, SpeedScalesTheClip) {
  anim->speed = 2;
  anim->Play("Fire");
  // At speed 2 a frame of 0.125 moves the clip by 0.25, still short of Fire's end at 0.5.
  e.Frame(0.125f);
  EXPECT_NEAR(clipTime(), 0.25f, 1e-5f);
  e.time().timeScale = 0;
  e.Frame(0.125f);
  EXPECT_NEAR(clipTime(), 0.25f, 1e-5f) << "animation runs on game time";
}

// Plays a state and waits for the end of that play.
class Shooter : public engine::Component {
 public:
  engine::Ref<Animator> animator;
  std::uint64_t endedAt = 0;
  // The end handle must be taken after Play, since it stands for the play current at that moment.
  // The loop tests it before each wait, so a play that had already ended would not cost a frame.
  engine::Routine Shoot() {
    animator->Play("Fire");
    engine::AnimationEnd end = animator->EndOfCurrentState();
    while (!end.Reached()) co_await engine::NextFrame{};
    endedAt = engine().time().frameCount;
  }
};

TEST_F(AnimatorTest, RoutineWaitsForTheEndOfAState) {
  auto& shooter = gun->AddComponent<Shooter>();
  shooter.animator = engine::Component::RefOf(anim);
  shooter.StartCoroutine(shooter.Shoot());
  // The clip stands at 0.25, 0.375 and then 0.625 after the first three frames, passing Fire's 0.5
  // in the third. The routine has made its check for that frame by then, so it records frame 4.
  e.Frame(0.25f);
  e.Frame(0.125f);
  EXPECT_EQ(shooter.endedAt, 0u);
  e.Frame(0.25f);  // Fire ends in this frame's animation step
  EXPECT_EQ(shooter.endedAt, 0u);
  e.Frame(0.25f);
  EXPECT_EQ(shooter.endedAt, 4u) << "seen at the next frame's wait";
}

TEST_F(AnimatorTest, EndOfAStateIsReachedByReplayOrHold) {
  anim->Play("Fire");
  // The handle belongs to this one play, not to the state's name, so playing Fire again completes
  // it even though Fire is still current.
  auto firstShot = anim->EndOfCurrentState();
  EXPECT_FALSE(firstShot.Reached());
  anim->Play("Fire");
  EXPECT_TRUE(firstShot.Reached()) << "a replay ends the play before it";
  anim->Play("Reload");
  auto reload = anim->EndOfCurrentState();
  anim->Advance(0.9f);
  EXPECT_FALSE(reload.Reached());
  anim->Advance(0.2f);
  EXPECT_TRUE(reload.Reached());
  anim->Play("Idle");
  auto idle = anim->EndOfCurrentState();
  anim->Advance(10);
  EXPECT_FALSE(idle.Reached()) << "a loop ends only when left";
}

TEST(AnimatorSwap, ControllerReplacedInAHookLeavesNoDanglingState) {
  Engine e;
  std::vector<std::string> exits;
  auto hook = std::make_shared<ExitRecorder>(exits);
  auto first = std::make_shared<AnimatorController>();
  first->states.push_back(MakeState("A", 0.5f, false, "B", 1));
  first->states.push_back(MakeState("B", 1, true, "", 2));
  first->states[0].behaviours.push_back(hook);
  auto second = std::make_shared<AnimatorController>();
  second->states.push_back(MakeState("C", 1, true, "", 3));
  GameObject& o = e.scene().CreateObject("o");
  auto& a = o.AddComponent<Animator>();
  a.controller = first;
  a.Play("A");
  // The swap happens in the middle of A's exit and drops the animator's controller handle to the
  // first controller, while A's next has still to be read and found.
  hook->onExit = [&](Animator& an) { an.controller = second; };
  first.reset();  // the animator's own handles are all that keep A alive now
  a.Advance(0.6f);
  EXPECT_EQ(a.CurrentStateName(), "B") << "A's next is looked up where A came from";
  // C exists only in the second controller, so this shows that a later Play searches the new one.
  a.Play("C");
  EXPECT_EQ(a.CurrentStateName(), "C");
  EXPECT_EQ(o.transform().localPosition.y, 3);
}

}  // namespace
