/*
 * Gathers finger events between frames and turns them into touches when NextFrame is called. The
 * event methods only mark finger records; NextFrame picks each phase, measures movement since the
 * last report and drops a record once its lift is reported. Until then a new press of the same
 * finger gets a record of its own.
 */
#include "platform/touch_tracker.h"

#include <algorithm>

namespace engine {

void TouchTracker::Down(int fingerId, Vec2 position) {
  for (auto& f : fingers_)
    if (f.id == fingerId && !f.up) {
      // A second down without a lift only moves the finger, so Began is not reported twice.
      f.position = position;
      return;
    }
  fingers_.push_back({fingerId, position, position, true, false, false});
}

void TouchTracker::Move(int fingerId, Vec2 position) {
  for (auto& f : fingers_)
    if (f.id == fingerId && !f.up) f.position = position;
}

void TouchTracker::Up(int fingerId) {
  for (auto& f : fingers_)
    if (f.id == fingerId) f.up = true;
}

void TouchTracker::Cancel(int fingerId) {
  for (auto& f : fingers_)
    if (f.id == fingerId) f.up = f.canceled = true;
}

void TouchTracker::CancelAll() {
  for (auto& f : fingers_) f.up = f.canceled = true;
}

bool TouchTracker::IsDown(int fingerId) const {
  return std::any_of(fingers_.begin(), fingers_.end(),
                     [&](const Finger& f) { return f.id == fingerId && !f.up; });
}

std::vector<Touch> TouchTracker::NextFrame() {
  std::vector<Touch> out;
  std::vector<Finger> keep;
  for (auto& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.position - f.reported;
    if (f.began) {
      t.phase = TouchPhase::Began;
      // Movement before the first report is not counted: down at 10, then a move to 14, gives
      // Began at 14 with no delta.
      t.deltaPosition = Vec2(0);
      f.began = false;
      out.push_back(t);
      f.reported = f.position;
      keep.push_back(f);  // an up in the same frame is reported next frame
      continue;
    }
    if (f.up) {
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      out.push_back(t);
      continue;  // gone after this frame
    }
    t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved
                                                                 : TouchPhase::Stationary;
    f.reported = f.position;
    out.push_back(t);
    keep.push_back(f);
  }
  fingers_.swap(keep);
  return out;
}

}  // namespace engine
