// Turns finger downs, moves and ups (from a window, a script or a replay) into the engine's
// per-frame touches with phases and movement since the last frame.
#pragma once

#include <vector>

#include "platform/input.h"

namespace engine {

class TouchTracker {
 public:
  void Down(int fingerId, Vec2 position);
  void Move(int fingerId, Vec2 position);
  void Up(int fingerId);
  void Cancel(int fingerId);
  void CancelAll();
  bool IsDown(int fingerId) const;
  // The touches of the frame about to run. A finger that went down and up between two frames
  // still shows Began in this frame and Ended in the next, so no tap is lost.
  std::vector<Touch> NextFrame();

 private:
  struct Finger {
    int id;
    Vec2 position;
    Vec2 reported;       // position given to the last frame
    bool began = false;  // not yet reported
    bool up = false;
    bool canceled = false;
  };
  std::vector<Finger> fingers_;
};

}  // namespace engine
