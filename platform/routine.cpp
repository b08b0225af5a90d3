/*
 * Runs coroutines in slices between waits. An awaitable writes its wait into the routine's
 * RoutineState and calls Suspend, which queues the state in the timed, tween or end-of-frame list;
 * the matching Resume pass later continues those that are ready. byHost_ holds each unfinished
 * routine under its host, so hiding or removing the host can end it. A coroutine frame is
 * destroyed in Finish, and not while its body is executing: cancelling a running routine marks it,
 * and Resume finishes it once control comes back.
 */
#include "platform/routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/object.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  std::fprintf(stderr, "fatal: a routine threw an exception\n");
  std::terminate();
}

namespace {
RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::GameSeconds;
  s.seconds = seconds;
  s.scheduler->Suspend(s);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::RealSeconds;
  s.seconds = seconds;
  s.scheduler->Suspend(s);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::NextFrame;
  s.scheduler->Suspend(s);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::EndOfFrame;
  s.scheduler->Suspend(s);
}

void WaitForTween::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Tween;
  s.tween = tween;
  s.scheduler->Suspend(s);
}

// Reads the awaitable's own pointer, because Resume has already cleared the one in RoutineState. A
// null tween yields false.
bool WaitForTween::await_resume() const noexcept { return tween && tween->completed; }

Scheduler::~Scheduler() { CancelAll(); }

RoutineHandle Scheduler::Start(Component& host, Routine routine) {
  auto s = std::make_shared<RoutineState>();
  s->handle = routine.Release();
  s->scheduler = this;
  s->host = &host;
  s->hostLife = host.life();
  s->handle.promise().state = s.get();
  // Suspend locks this weak pointer to queue the routine, so it must be set before the first
  // Resume; otherwise the first wait would be dropped and the routine would never continue.
  s->self = s;
  RoutineHandle handle{std::weak_ptr<RoutineState>(s)};
  if (!host.gameObject().activeInHierarchy() || !host.life()->alive) {
    // A hidden or removed object runs no routine.
    s->cancelled = true;
    Finish(*s);
    return handle;
  }
  // Listed before the body runs, so that a CancelHost from inside the first slice finds the
  // routine, and Finish can take it off again if the body ends without waiting.
  byHost_[&host].push_back(s);
  Resume(s);
  return handle;
}

void Scheduler::Suspend(RoutineState& s) {
  s.frame = time_.frameCount;
  switch (s.wait) {
    case WaitKind::GameSeconds:
      // Carries on from the previous deadline when this frame's resume came from a seconds wait.
      // If a wait due at 1.00 resumes at 1.03, a following 0.1 second wait ends at 1.10 rather
      // than 1.13. Real-time waits below have no such carry and count from now.
      s.until = (s.resumedFromSecondsAt == time_.frameCount ? s.lastUntil : time_.time) + s.seconds;
      break;
    case WaitKind::RealSeconds:
      s.until = time_.unscaledTime + s.seconds;
      break;
    default:
      break;
  }
  std::shared_ptr<RoutineState> self = s.self.lock();
  if (!self) return;
  switch (s.wait) {
    case WaitKind::GameSeconds:
    case WaitKind::RealSeconds:
    case WaitKind::NextFrame:
      timed_.push_back(std::move(self));
      break;
    case WaitKind::EndOfFrame:
      endOfFrame_.push_back(std::move(self));
      break;
    case WaitKind::Tween:
      tweenWaits_.push_back(std::move(self));
      break;
    case WaitKind::None:
      break;
  }
}

void Scheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->cancelled || s->finished) return;
  if (s->wait == WaitKind::GameSeconds) {
    // Must be saved before the wait kind is cleared; Suspend reads both values if the body waits
    // again in this frame.
    s->lastUntil = s->until;
    s->resumedFromSecondsAt = time_.frameCount;
  }
  s->wait = WaitKind::None;
  s->tween.reset();
  // While this is set, CancelHost and CancelAll only mark the routine. Destroying a coroutine that
  // is not suspended is undefined, so the frame goes after resume() returns.
  s->running = true;
  s->handle.resume();
  s->running = false;
  if (s->handle.done() || s->cancelled) Finish(*s);
}

void Scheduler::Finish(RoutineState& s) {
  if (s.finished) return;
  // Set before the frame is destroyed, because destructors of the routine's locals may cancel
  // routines and come back here; the second call then returns at once. Callers hold their own
  // shared_ptr to the state, as the erase below may drop the last other one.
  s.finished = true;
  if (s.handle) {
    s.handle.destroy();
    s.handle = nullptr;
  }
  s.tween.reset();
  // Looked up only after destroy(), since those destructors may have changed the map.
  auto it = byHost_.find(s.host);
  if (it == byHost_.end()) return;
  auto& list = it->second;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::shared_ptr<RoutineState>& p) { return p.get() == &s; }),
             list.end());
  if (list.empty()) byHost_.erase(it);
}

void Scheduler::CancelHost(Component& host) {
  // Copy: finishing a routine destroys its frame, whose locals may cancel others.
  auto it = byHost_.find(&host);
  if (it == byHost_.end()) return;
  std::vector<std::shared_ptr<RoutineState>> mine = it->second;
  for (auto& s : mine) {
    s->cancelled = true;
    // A finished routine may still sit in a wait list. Its frame is already gone, and the next
    // ResumeList pass drops the entry.
    if (!s->running) Finish(*s);
  }
}

void Scheduler::CancelAll() {
  std::vector<std::shared_ptr<RoutineState>> every;
  // Gathered first, because Finish erases from byHost_ and would break a loop over it.
  for (auto& [host, list] : byHost_) every.insert(every.end(), list.begin(), list.end());
  for (auto& s : every) {
    s->cancelled = true;
    if (!s->running) Finish(*s);
  }
  timed_.clear();
  tweenWaits_.clear();
  endOfFrame_.clear();
}

bool Scheduler::TimedReady(const RoutineState& s) const {
  // A wait never ends in the frame it began.
  if (s.frame >= time_.frameCount) return false;
  switch (s.wait) {
    case WaitKind::GameSeconds:
      return time_.time >= s.until;
    case WaitKind::RealSeconds:
      return time_.unscaledTime >= s.until;
    case WaitKind::NextFrame:
      return true;
    default:
      return false;
  }
}

// A wait on a null tween counts as ready, so it ends at the next tween pass.
bool Scheduler::TweenReady(const RoutineState& s) const { return !s.tween || !s.tween->active; }

bool Scheduler::EndOfFrameReady(const RoutineState& s) const {
  // Waits begun during this frame's end-of-frame pass belong to the next frame's.
  return s.frame <= time_.frameCount;
}

void Scheduler::ResumeList(std::vector<std::shared_ptr<RoutineState>>& list,
                           bool (Scheduler::*ready)(const RoutineState&) const) {
  std::vector<std::shared_ptr<RoutineState>> current;
  // Empties `list` so that routines which wait again during this pass are queued there and not
  // visited until the next one. It also keeps the loop's vector from growing under it.
  current.swap(list);
  std::vector<std::shared_ptr<RoutineState>> keep;
  for (auto& s : current) {
    if (s->finished || s->cancelled) continue;
    if ((this->*ready)(*s)) {
      Resume(s);
    } else {
      keep.push_back(s);
    }
  }
  // Routines that suspended again while we resumed were queued into `list` already.
  keep.insert(keep.end(), list.begin(), list.end());
  list.swap(keep);
}

void Scheduler::ResumeTimed() { ResumeList(timed_, &Scheduler::TimedReady); }
void Scheduler::ResumeTweens() { ResumeList(tweenWaits_, &Scheduler::TweenReady); }
void Scheduler::ResumeEndOfFrame() { ResumeList(endOfFrame_, &Scheduler::EndOfFrameReady); }

std::size_t Scheduler::RunningCount() const {
  std::size_t n = 0;
  for (auto& [host, list] : byHost_)
    for (auto& s : list) n += (!s->finished && !s->cancelled) ? 1 : 0;
  return n;
}

}  // namespace engine
