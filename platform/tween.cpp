/*
 * Animates values by calling each running tween's apply function with its progress as Advance
 * steps it. The factory methods capture the start value and a reference to the target, then go
 * through Custom and Add, which settles the ease and lists the tween. Step counts the legs, while
 * Stop and Finish end a tween. Handles share their state with the list, so a setter called after
 * creation still shapes the next step.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace engine {

namespace {

// Four parabolas that meet at height 1, each later one shifted to its own low point and lifted.
// For t = 0.5 the second applies: t becomes about -0.045, and 7.5625 * t * t + 0.75 gives about
// 0.766.
float OutBounce(float t) {
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

// Legs alternate direction in a yoyo; restart loops always run forward.
bool Backward(const TweenState& s, int leg) { return s.loopType == LoopType::Yoyo && leg % 2 == 1; }

// Puts the target at normalised time `p` of leg `leg`.
void ApplyAt(TweenState& s, int leg, float p) {
  if (!s.apply) return;
  // The flip comes before the ease, so a backward leg retraces the forward curve: p = 0.25 reads
  // the ease at 0.75.
  if (Backward(s, leg)) p = 1 - p;
  if (s.raw) {
    s.apply(p);
    return;
  }
  Ease e = s.ease == Ease::Default ? s.defaultEase : s.ease;
  s.apply(Evaluate(e, p));
}

// A tween made without a life token does not count as gone.
bool TargetGone(const TweenState& s) { return s.targetLife && !s.targetLife->alive; }

// The last leg a tween plays: the final one of a counted loop, the running one of an endless.
int LastLeg(const TweenState& s) { return s.loops < 0 ? s.loopsDone : std::max(1, s.loops) - 1; }

void Finish(TweenState& s) {
  // Both flags change before the callback runs, so a Kill from inside it finds the tween inactive
  // and does nothing.
  s.active = false;
  s.completed = true;
  // Keep the callback alive while it runs: it may replace itself through the handle.
  if (auto f = s.onComplete) f();
}

// Without `complete`, or with the target gone, the value stays where it is and no callback runs.
// Otherwise the end of the last leg is applied first. For a yoyo of two loops that is leg 1, a
// backward one, so the target ends at its start value.
void Stop(TweenState& s, bool complete) {
  if (!s.active) return;
  if (!complete || TargetGone(s)) {
    s.active = false;
    return;
  }
  int leg = LastLeg(s);
  s.loopsDone = leg + 1;
  s.elapsed = s.duration;
  ApplyAt(s, leg, 1);
  Finish(s);
}

void Step(TweenState& s, float scaledDelta, float unscaledDelta) {
  if (!s.active) return;
  if (TargetGone(s)) {
    s.active = false;
    return;
  }
  if (s.duration <= 0) {
    // Nothing to play out, loops included: jump to the end.
    Stop(s, true);
    return;
  }
  s.elapsed += s.unscaled ? unscaledDelta : scaledDelta;
  if (s.elapsed >= s.duration) {
    // A long frame may cover several legs; count them without stepping one by one.
    double legs = std::floor(static_cast<double>(s.elapsed) / s.duration);
    // With a duration of 0.5 and 1.3 elapsed, two legs have passed. A first pass over three loops
    // goes on, since 0 + 2 is below 3: elapsed drops to 0.3 and leg 2 plays.
    if (s.loops >= 0 && s.loopsDone + legs >= std::max(1, s.loops)) {
      Stop(s, true);
      return;
    }
    // Keeps the conversion to int in range when the duration is tiny beside the frame.
    legs = std::min(legs, 1e6);
    s.loopsDone += static_cast<int>(legs);
    s.elapsed -= static_cast<float>(legs * s.duration);
    // The cap above can leave more than one duration over, and rounding can leave slightly less
    // than 0.
    s.elapsed = std::clamp(s.elapsed, 0.0f, s.duration);
  }
  ApplyAt(s, s.loopsDone, s.elapsed / s.duration);
}

Ref<Transform> RefTo(Transform& t) { return Ref<Transform>(&t, t.gameObject().life()); }

// The shape of a punch over its normalised time: swings around 0 that shrink to exactly 0 at
// the end. Swings towards the punch reach its full size at first; swings back past rest are
// scaled by the elasticity.
float PunchShape(float p, float cycles, float elasticity) {
  // An exact 0 at both ends lets PunchRotation put back the stored rotation itself.
  if (p <= 0 || p >= 1) return 0;
  float wave = std::sin(2 * kPi * cycles * p);
  if (wave < 0) wave *= std::clamp(elasticity, 0.0f, 1.0f);
  // With one cycle, p = 0.25 gives a wave of 1 and a fade of 0.75, so the result is about 0.56.
  float fade = 1 - p;
  return wave * fade * fade;
}

// Turns swings per second into swings over the whole tween, with at least one: a vibrato of 10
// over 0.5 seconds gives 5, a vibrato of 1 gives 1.
float PunchCycles(float duration, int vibrato) {
  return std::max(1.0f, static_cast<float>(vibrato) * duration);
}

}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InBounce:
      // The outgoing bounce played backwards and upside down, so it still runs from 0 to 1.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutSine:
      return 0.5f * (1 - std::cos(kPi * t));
    case Ease::OutQuad:
    case Ease::Default:
      return t * (2 - t);
  }
  return t;
}

Tween& Tween::SetEase(Ease e) {
  // Default goes back to the ease stored when the tween was made, even if Tweens::defaultEase has
  // changed since.
  if (s_) s_->ease = e == Ease::Default ? s_->defaultEase : e;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (s_) {
    // A count of 0 still plays once, and every negative count means endless.
    s_->loops = count < 0 ? -1 : std::max(1, count);
    s_->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (s_) s_->unscaled = unscaled;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> f) {
  // Replaces an earlier callback. One given after the tween has ended is not run.
  if (s_) s_->onComplete = std::move(f);
  return *this;
}

void Tween::Kill(bool complete) {
  if (s_) Stop(*s_, complete);
}

Tween Tweens::Add(std::shared_ptr<TweenState> s) {
  // Default cannot stand for itself, so a manager set to it falls back to OutQuad.
  s->defaultEase = defaultEase == Ease::Default ? Ease::OutQuad : defaultEase;
  if (s->ease == Ease::Default) s->ease = s->defaultEase;
  if (s->begin) s->begin();
  s->started = true;
  tweens_.push_back(s);
  return Tween(std::move(s));
}

// The target is kept as an address for KillTarget to compare; the life token is what tells that
// the object is gone.
Tween Tweens::Custom(const void* target, LifeToken life, float duration,
                     std::function<void()> begin, std::function<void(float)> apply) {
  auto s = std::make_shared<TweenState>();
  s->target = target;
  s->targetLife = std::move(life);
  s->duration = duration;
  s->begin = std::move(begin);
  s->apply = std::move(apply);
  return Add(std::move(s));
}

Tween Tweens::Fill(UIImage& image, float to, float duration) {
  Ref<UIImage> ref = Component::RefOf(&image);
  float from = image.fillAmount();
  return Custom(&image, image.life(), duration, nullptr, [ref, from, to](float k) {
    // The reference is looked up at each step, and an empty one skips the write.
    if (UIImage* i = ref.get()) i->setFillAmount(from + (to - from) * k);
  });
}

Tween Tweens::Move(Transform& t, Vec3 worldTo, float duration) {
  Ref<Transform> ref = RefTo(t);
  Vec3 from = t.position();
  return Custom(&t, ref.life(), duration, nullptr, [ref, from, worldTo](float k) {
    if (Transform* tr = ref.get()) tr->setPosition(glm::mix(from, worldTo, k));
  });
}

Tween Tweens::MoveY(Transform& t, float worldY, float duration) {
  Ref<Transform> ref = RefTo(t);
  float from = t.position().y;
  return Custom(&t, ref.life(), duration, nullptr, [ref, from, worldY](float k) {
    if (Transform* tr = ref.get()) {
      // Position is read afresh and only y replaced, so other code may move x and z meanwhile.
      Vec3 p = tr->position();
      p.y = from + (worldY - from) * k;
      tr->setPosition(p);
    }
  });
}

Tween Tweens::AnchorPos(RectTransform& r, Vec2 to, float duration) {
  Ref<RectTransform> ref = Component::RefOf(&r);
  Vec2 from = r.anchoredPosition;
  // The address is the Transform's, so Kill on the Transform finds this tween, while the life
  // token is the RectTransform's own.
  return Custom(&r.transform(), r.life(), duration, nullptr, [ref, from, to](float k) {
    if (RectTransform* rt = ref.get()) rt->anchoredPosition = glm::mix(from, to, k);
  });
}

Tween Tweens::AnchorPosX(RectTransform& r, float x, float duration) {
  Ref<RectTransform> ref = Component::RefOf(&r);
  float from = r.anchoredPosition.x;
  return Custom(&r.transform(), r.life(), duration, nullptr, [ref, from, x](float k) {
    // Only x is written, which leaves y free for another tween.
    if (RectTransform* rt = ref.get()) rt->anchoredPosition.x = from + (x - from) * k;
  });
}

Tween Tweens::Rotate(Transform& t, Vec3 worldEuler, float duration) {
  Ref<Transform> ref = RefTo(t);
  Quat from = t.rotation();
  Quat to = QuatFromEuler(worldEuler);
  // glm's slerp flips the target when that makes the arc shorter: the short way round.
  return Custom(&t, ref.life(), duration, nullptr, [ref, from, to](float k) {
    if (Transform* tr = ref.get()) tr->setRotation(glm::slerp(from, to, k));
  });
}

Tween Tweens::LocalRotate(Transform& t, Vec3 localEuler, float duration) {
  Ref<Transform> ref = RefTo(t);
  Quat from = t.localRotation;
  Quat to = QuatFromEuler(localEuler);
  return Custom(&t, ref.life(), duration, nullptr, [ref, from, to](float k) {
    if (Transform* tr = ref.get()) tr->localRotation = glm::slerp(from, to, k);
  });
}

Tween Tweens::Scale(Transform& t, float uniform, float duration) {
  return Scale(t, Vec3(uniform), duration);
}

Tween Tweens::Scale(Transform& t, Vec3 to, float duration) {
  Ref<Transform> ref = RefTo(t);
  Vec3 from = t.localScale;
  return Custom(&t, ref.life(), duration, nullptr, [ref, from, to](float k) {
    if (Transform* tr = ref.get()) tr->localScale = glm::mix(from, to, k);
  });
}

Tween Tweens::PunchRotation(Transform& t, Vec3 punchEuler, float duration, int vibrato,
                            float elasticity) {
  Ref<Transform> ref = RefTo(t);
  // Rest is whatever rotation the target has now. To keep the true rest, end a running punch with
  // `complete` before starting another.
  Quat rest = t.localRotation;
  float cycles = PunchCycles(duration, vibrato);
  Tween tw = Custom(&t, ref.life(), duration, nullptr,
                    [ref, rest, punchEuler, cycles, elasticity](float p) {
                      Transform* tr = ref.get();
                      if (!tr) return;
                      float k = PunchShape(p, cycles, elasticity);
                      // The punch is multiplied on the right of rest, so it turns about the
                      // target's own axes. The factor scales the angles: a punch of 30 at k = 0.5
                      // turns by 15.
                      tr->localRotation = k == 0 ? rest : rest * QuatFromEuler(punchEuler * k);
                    });
  // Custom does not call apply, so the flag is in place before the first step. Without it the ease
  // would distort the timing of the swings.
  tw.state()->raw = true;
  return tw;
}

Tween Tweens::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  Ref<Transform> ref = RefTo(t);
  Vec3 rest = t.localScale;
  float cycles = PunchCycles(duration, vibrato);
  Tween tw =
      Custom(&t, ref.life(), duration, nullptr, [ref, rest, punch, cycles, elasticity](float p) {
        if (Transform* tr = ref.get())
          tr->localScale = rest + punch * PunchShape(p, cycles, elasticity);
      });
  tw.state()->raw = true;
  return tw;
}

int Tweens::Kill(const Transform& target, bool complete) { return KillTarget(&target, complete); }
int Tweens::Kill(const UIImage& target, bool complete) { return KillTarget(&target, complete); }

// Returns how many tweens it stopped. The list's size is read again on each pass, so a tween that
// a callback adds for the same target is stopped too. Stopped entries stay listed until Advance
// sweeps them out.
int Tweens::KillTarget(const void* target, bool complete) {
  int n = 0;
  // By index and on a copy of each handle: completing runs callbacks that may add tweens.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<TweenState> s = tweens_[i];
    if (!s->active || s->target != target) continue;
    Stop(*s, complete);
    ++n;
  }
  return n;
}

int Tweens::ActiveCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->active; }));
}

void Tweens::Advance(float scaledDelta, float unscaledDelta) {
  // Tweens made during this pass (by callbacks) wait for the next one.
  const std::size_t count = tweens_.size();
  // The second test covers a callback that calls Clear and leaves the list shorter than `count`;
  // the copied handle keeps the current state alive through that.
  for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
    std::shared_ptr<TweenState> s = tweens_[i];
    Step(*s, scaledDelta, unscaledDelta);
  }
  // Ended tweens are removed only after the pass, so the indexes above stay valid.
  tweens_.erase(
      std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->active; }),
      tweens_.end());
}

// Ends every tween without applying end values or running callbacks. The list is emptied first,
// and handles held elsewhere then read as inactive.
void Tweens::Clear() {
  std::vector<std::shared_ptr<TweenState>> all;
  all.swap(tweens_);
  for (auto& s : all) s->active = false;
}

}  // namespace engine
