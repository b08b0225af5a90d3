// Animation controllers: named states, each a procedural clip (a pose as a function of time).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float length = 0;          // seconds
  float normalizedTime = 0;  // 0 at the start, 1 at the end of one pass
  bool loop = false;
};

// Attached to states; its hook runs when the state is left, by playing another or by finishing.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo,
                           int layerIndex) = 0;
};

struct AnimationState {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::string next;  // played when a non-looping state finishes; empty: hold the last pose
  // Sets the pose of the animated object tree at `seconds` into the state.
  std::function<void(GameObject& root, float seconds)> pose;
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimationState> states;
  std::string defaultState;  // played when the animator wakes
  const AnimationState* Find(const std::string& name) const;
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// The end of one play of a state, for a routine to wait on:
//   AnimationEnd end = animator.EndOfCurrentState();
//   while (!end.Reached()) co_await NextFrame{};
// Reached once that play has been left (another state, or the same one played again), once it
// has finished and holds its last pose, or once the animator is gone. A looping state only
// ends by being left.
struct AnimationEnd {
  Ref<const Animator> animator;
  std::uint64_t play = 0;
  bool Reached() const;
};

// Exit hooks run once per play of a state: when another state is played over it, or when a
// non-looping state reaches its end (then it moves to `next`, or holds its last pose and still
// counts as that state; leaving a held state later runs no hooks again). A Play made by an
// exit hook wins over the move that caused the exit.
class Animator : public Component {
 public:
  AnimatorControllerRef controller;
  float speed = 1;

  // Plays a state from its beginning (also when it is the one playing). Leaving the current
  // state runs its exit hooks first. Unknown names are ignored.
  void Play(const std::string& stateName);
  // The state playing on layer 0 ("" before any).
  const std::string& CurrentStateName(int layer = 0) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool IsInState(const std::string& stateName) const { return CurrentStateName() == stateName; }
  // Counts every state entered; a routine can compare it to notice a replay.
  std::uint64_t playCount() const { return plays_; }
  // A finished non-looping state without a next, holding its last pose.
  bool holding() const { return held_; }
  AnimationEnd EndOfCurrentState() const;

  // Frame step 6: advances by game time; a finished non-looping state moves to its next.
  void Advance(float dt);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Switch(const AnimatorControllerRef& owner, const AnimationState& to);
  void Leave();
  void RunExitHooks(const AnimationState& state);
  void Enter(const AnimatorControllerRef& owner, const AnimationState& state);
  void ApplyPose();
  AnimatorControllerRef playing_;  // keeps current_ valid if `controller` is swapped
  const AnimationState* current_ = nullptr;
  float time_ = 0;
  std::string currentName_;
  std::uint64_t plays_ = 0;
  bool held_ = false;
};

class AnimationSystem {
 public:
  void Add(Animator& a);
  void Remove(Animator& a);
  void Advance(float dt);

 private:
  std::vector<Animator*> animators_;
};

}  // namespace engine
