#include "platform/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace engine {

const AnimationState* AnimatorController::Find(const std::string& stateName) const {
  for (const AnimationState& s : states)
    if (s.name == stateName) return &s;
  return nullptr;
}

bool AnimationEnd::Reached() const {
  const Animator* a = animator.get();
  return !a || play == 0 || a->playCount() != play || a->holding();
}

AnimationEnd Animator::EndOfCurrentState() const { return AnimationEnd{RefOf(this), plays_}; }

void Animator::Play(const std::string& stateName) {
  if (!controller) return;
  if (const AnimationState* to = controller->Find(stateName)) Switch(controller, *to);
}

void Animator::Switch(const AnimatorControllerRef& owner, const AnimationState& to) {
  // Our own copy: `owner` may be the member that a hook replaces.
  AnimatorControllerRef keep = owner;
  const std::uint64_t before = plays_;
  Leave();
  if (plays_ != before) return;  // an exit hook played a state of its own
  Enter(keep, to);
}

void Animator::Leave() {
  if (!current_) return;
  const AnimationState* left = current_;
  const bool hooksDue = !held_;  // a held state ran its hooks when it finished
  // Detached first, so that a hook calling Play does not leave this state a second time.
  current_ = nullptr;
  held_ = false;
  if (hooksDue) RunExitHooks(*left);
}

void Animator::RunExitHooks(const AnimationState& state) {
  AnimatorControllerRef keep = playing_;  // `state` lives in it
  AnimatorStateInfo info;
  info.name = state.name;
  info.length = state.length;
  info.loop = state.loop;
  info.normalizedTime = state.length > 0 ? time_ / state.length : 1;
  // A copy: a hook may replace the controller, and with it this list.
  std::vector<std::shared_ptr<StateMachineBehaviour>> hooks = state.behaviours;
  for (auto& h : hooks)
    if (h) h->OnStateExit(*this, info, 0);
}

void Animator::Enter(const AnimatorControllerRef& owner, const AnimationState& state) {
  playing_ = owner;
  current_ = &state;
  currentName_ = state.name;
  time_ = 0;
  held_ = false;
  ++plays_;
  ApplyPose();
}

void Animator::ApplyPose() {
  if (!current_ || !current_->pose) return;
  AnimatorControllerRef keep = playing_;
  const float length = current_->length;
  float t = time_;
  if (current_->loop)
    t = length > 0 ? std::fmod(time_, length) : 0;
  else
    t = std::min(t, std::max(length, 0.0f));
  // `keep` holds the clip's controller while the clip runs, even if the clip plays a state of
  // another controller.
  const auto& pose = current_->pose;
  pose(gameObject(), t);
}

const std::string& Animator::CurrentStateName(int) const { return currentName_; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  AnimatorStateInfo info;
  info.name = currentName_;
  if (current_) {
    info.length = current_->length;
    info.loop = current_->loop;
    info.normalizedTime = current_->length > 0 ? time_ / current_->length : 1;
  }
  return info;
}

void Animator::Advance(float dt) {
  if (!current_ || held_) return;
  time_ = std::max(0.0f, time_ + dt * speed);
  const AnimationState* state = current_;
  const std::uint64_t play = plays_;
  const bool finished = !state->loop && time_ >= state->length;
  if (finished) time_ = std::max(state->length, 0.0f);
  ApplyPose();
  if (!finished || current_ != state || plays_ != play) return;

  AnimatorControllerRef keep = playing_;
  const AnimationState* next = state->next.empty() ? nullptr : keep->Find(state->next);
  if (next) {
    Switch(keep, *next);
    return;
  }
  // Nowhere to go: hold the last pose as the same state, with its hooks run once now.
  held_ = true;
  RunExitHooks(*state);
}

void Animator::Awake() {
  engine().animation().Add(*this);
  if (controller && !controller->defaultState.empty()) Play(controller->defaultState);
}

void Animator::OnDestroy() { engine().animation().Remove(*this); }

void AnimationSystem::Add(Animator& a) { animators_.push_back(&a); }

void AnimationSystem::Remove(Animator& a) {
  // Only marked here: Remove may come while Advance walks the list.
  std::replace(animators_.begin(), animators_.end(), &a, static_cast<Animator*>(nullptr));
}

void AnimationSystem::Advance(float dt) {
  // Animators woken during this pass (by hooks) start next frame.
  const std::size_t count = animators_.size();
  for (std::size_t i = 0; i < count && i < animators_.size(); ++i) {
    Animator* a = animators_[i];
    if (a && a->life()->alive && a->gameObject().activeInHierarchy()) a->Advance(dt);
  }
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

}  // namespace engine
