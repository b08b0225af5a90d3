// Timed routines: C++20 coroutines owned by the component that starts them.
//
// Starting a routine runs its body at once, inside the call, up to its first wait. A routine
// ends when its body returns or when its host object is removed or hidden; its frame is freed
// then. Waits resume at fixed points of the frame (see engine.h for the order).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/coro.h"
#include "platform/ref.h"

namespace engine {

class Component;
class Scheduler;
struct RoutineState;
struct TweenState;

// The return type of every routine body: `Routine Fire() { ...; co_await WaitForSeconds(1); }`.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

enum class WaitKind : std::uint8_t { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Tween };

struct RoutineState {
  Routine::Handle handle;
  std::weak_ptr<RoutineState> self;
  Scheduler* scheduler = nullptr;
  Component* host = nullptr;
  LifeToken hostLife;
  WaitKind wait = WaitKind::None;
  float seconds = 0;        // length of a seconds wait
  double until = 0;         // game or real time at which a seconds wait ends
  std::uint64_t frame = 0;  // frame in which the wait began
  // A seconds wait that follows another in the same frame starts where the last one ended,
  // so loops of waits lose no fraction of a frame.
  double lastUntil = 0;
  std::uint64_t resumedFromSecondsAt = ~0ull;
  std::shared_ptr<TweenState> tween;
  bool running = false;
  bool cancelled = false;
  bool finished = false;
};

// Says whether a started routine still runs. Empty handles say false.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)), started_(true) {}
  bool IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished && !s->cancelled;
  }
  // True for a handle that never held a routine.
  bool IsEmpty() const { return !started_; }
  explicit operator bool() const { return IsRunning(); }

 private:
  std::weak_ptr<RoutineState> state_;
  bool started_ = false;
};

// Awaitables. Each records what the routine waits for; the scheduler resumes it.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
// Seconds of game time (scaled; stands still at time scale 0). Resumes no earlier than next frame.
struct WaitForSeconds : WaitBase {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const;
};
// Seconds of real time, unaffected by the time scale.
struct WaitForSecondsRealtime : WaitBase {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const;
};
// Resumes after the frame updates of the next frame.
struct NextFrame : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
// Resumes at the end of the current frame, after drawing.
struct WaitForEndOfFrame : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
// Resumes once the tween is no longer running, in the frame it ran to its end or was stopped.
// Yields whether it completed: false when it was stopped without completing or its target
// went, so the routine can tell that whoever stopped it has taken the animation over.
struct WaitForTween : WaitBase {
  explicit WaitForTween(std::shared_ptr<TweenState> t) : tween(std::move(t)) {}
  std::shared_ptr<TweenState> tween;
  void await_suspend(Routine::Handle h) const;
  [[nodiscard]] bool await_resume() const noexcept;
};

class Time;

// Runs routines. One per engine.
class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;

  // Runs `routine` at once up to its first wait; `host` owns it from then on.
  RoutineHandle Start(Component& host, Routine routine);
  // Ends every routine of `host` (its object was removed or hidden).
  void CancelHost(Component& host);
  void ResumeTimed();       // frame step 4: seconds waits and next-frame waits
  void ResumeTweens();      // frame step 5: tween waits whose tween is no longer running
  void ResumeEndOfFrame();  // frame step 8
  void CancelAll();
  std::size_t RunningCount() const;

  // Called by the awaitables.
  void Suspend(RoutineState& s);

 private:
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Finish(RoutineState& s);
  void ResumeList(std::vector<std::shared_ptr<RoutineState>>& list,
                  bool (Scheduler::*ready)(const RoutineState&) const);
  bool TimedReady(const RoutineState& s) const;
  bool TweenReady(const RoutineState& s) const;
  bool EndOfFrameReady(const RoutineState& s) const;

  const Time& time_;
  std::vector<std::shared_ptr<RoutineState>> timed_;
  std::vector<std::shared_ptr<RoutineState>> tweenWaits_;
  std::vector<std::shared_ptr<RoutineState>> endOfFrame_;
  std::unordered_map<const Component*, std::vector<std::shared_ptr<RoutineState>>> byHost_;
};

}  // namespace engine
