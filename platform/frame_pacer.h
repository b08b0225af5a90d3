// The game's frame rate on any screen. The display calls back at its own rate (60, 90, 120,
// 144 Hz...); steering moves a fixed step per frame, so the game must get its target rate, not
// every other callback. Frames fall due on a fixed schedule of the target's period, and a
// callback runs the game when the next one is due (or nearly: a display's callbacks wobble by a
// millisecond or so). A screen slower than the target runs every callback.
#pragma once

namespace engine {

class FramePacer {
 public:
  // At a display callback at `nowMs`: true when the game's frame should run now. A `rate` of 0
  // or less runs every callback.
  bool Due(double nowMs, int rate);
  // When the next frame falls due (ms), for loops that wait for it themselves.
  double nextMs() const { return nextMs_; }
  // After a pause: the next callback runs, and the schedule starts from there.
  void Restart() { started_ = false; }

  // How early a callback may come and still run the frame.
  static constexpr double kEarlyMs = 2;

 private:
  bool started_ = false;
  double nextMs_ = 0;
};

}  // namespace engine
