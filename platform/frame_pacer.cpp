#include "platform/frame_pacer.h"

namespace engine {

bool FramePacer::Due(double nowMs, int rate) {
  const double period = rate > 0 ? 1000.0 / rate : 0;
  if (!started_) {
    started_ = true;
    nextMs_ = nowMs + period;
    return true;
  }
  if (nowMs < nextMs_ - kEarlyMs) return false;
  nextMs_ += period;
  // A frame that ran a whole period late (a stall, a slow screen) starts the schedule afresh
  // rather than running the missed frames back to back.
  if (nextMs_ <= nowMs) nextMs_ = nowMs + period;
  return true;
}

}  // namespace engine
