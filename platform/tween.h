// Tweens: values animated over a duration with an ease, loops, game or unscaled time.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace engine {

class UIImage;
class RectTransform;

enum class Ease { Linear, OutCubic, InBounce, OutBounce, OutQuad, InOutSine, Default };
enum class LoopType { Restart, Yoyo };

// Value of an ease curve at t in 0..1 (Default is resolved by the caller; here it reads as
// OutQuad, the stock default of Tweens).
float Evaluate(Ease ease, float t);

struct TweenState {
  const void* target = nullptr;  // what Kill(target) matches: a Transform or a UIImage
  LifeToken targetLife;          // the tween ends with its target's object
  float duration = 0;
  float elapsed = 0;  // within the current loop
  Ease ease = Ease::Default;
  Ease defaultEase = Ease::OutQuad;  // what Ease::Default means here, fixed at creation
  int loops = 1;                     // -1 endless
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool started = false;  // start values are read when the tween is made
  bool active = true;    // false once completed or killed
  bool completed = false;
  std::function<void()> begin;       // reads the start value
  std::function<void(float)> apply;  // applies the eased progress 0..1 (punches: raw time)
  bool raw = false;                  // apply gets raw normalised time (punches shape themselves)
  std::function<void()> onComplete;
};

// A started tween. Setters return the handle so that calls chain.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}
  Tween& SetEase(Ease e);
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& SetUnscaled(bool unscaled = true);
  Tween& OnComplete(std::function<void()> f);
  bool IsActive() const { return s_ && s_->active; }
  bool IsComplete() const { return s_ && s_->completed; }
  void Kill(bool complete = false);
  const std::shared_ptr<TweenState>& state() const { return s_; }
  // `if (!co_await tween.Wait()) co_return;`: resumes once it completes or is stopped, and
  // yields true only when it completed.
  WaitForTween Wait() const { return WaitForTween(s_); }

 private:
  std::shared_ptr<TweenState> s_;
};

// Start values ("from") are read when a tween is made, not when it first advances: a tween
// started right after a Kill or a Set begins from what the caller just left there.
class Tweens {
 public:
  Ease defaultEase = Ease::OutQuad;

  Tween Fill(UIImage& image, float to, float duration);
  Tween Move(Transform& t, Vec3 worldTo, float duration);
  Tween MoveY(Transform& t, float worldY, float duration);
  Tween AnchorPos(RectTransform& r, Vec2 to, float duration);   // target: r's Transform
  Tween AnchorPosX(RectTransform& r, float x, float duration);  // target: r's Transform
  Tween Rotate(Transform& t, Vec3 worldEuler, float duration);  // shortest way
  Tween LocalRotate(Transform& t, Vec3 localEuler, float duration);
  Tween Scale(Transform& t, float uniform, float duration);
  Tween Scale(Transform& t, Vec3 to, float duration);
  // Shakes around the current value and comes back to it; vibrato is oscillations per second
  // of the punch, elasticity how far back past rest each swing goes (0..1).
  Tween PunchRotation(Transform& t, Vec3 punchEuler, float duration, int vibrato, float elasticity);
  Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity);
  // A general tween of any value, for the engine's own widgets.
  Tween Custom(const void* target, LifeToken life, float duration, std::function<void()> begin,
               std::function<void(float)> apply);

  // Stops every running tween of the target; with `complete` they jump to their end first.
  int Kill(const Transform& target, bool complete = false);
  int Kill(const UIImage& target, bool complete = false);
  int KillTarget(const void* target, bool complete);
  int ActiveCount() const;

  // Frame step 5.
  void Advance(float scaledDelta, float unscaledDelta);
  void Clear();

 private:
  Tween Add(std::shared_ptr<TweenState> s);
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
