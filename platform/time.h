// Frame and game time. Durations in seconds.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  float deltaTime = 0;                   // scaled time of this frame
  float unscaledDeltaTime = 0;           // real time of this frame
  float fixedDeltaTime = 0.02f;          // length of one physics step
  float timeScale = 1;                   // 0 halts physics steps and game-time waits
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame (a tab back from the background) is cut
  double time = 0;                       // game time since start, scaled
  double unscaledTime = 0;               // real time since start
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
