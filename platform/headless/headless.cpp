/*
 * Feeds scripted touches and keys to the engine ahead of each fixed-length frame; RunSeconds and
 * Tap both advance through Step.
 */
#include "platform/headless/headless.h"

namespace engine {

Headless::Headless(Engine& engine, float ft) : frameTime(ft), engine_(engine) {
  engine_.audio().SetBackend(std::make_unique<SilentAudioBackend>());
}

void Headless::HoldKey(KeyCode key, bool held) {
  if (held) {
    keysHeld_.insert(static_cast<int>(key));
  } else {
    keysHeld_.erase(static_cast<int>(key));
  }
}

void Headless::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    engine_.input().SetTouches(touches.NextFrame());
    engine_.input().SetKeysDown(keysDown_);
    engine_.input().SetKeysHeld(keysHeld_);
    keysDown_.clear();
    engine_.Frame(frameTime);
  }
}

void Headless::RunSeconds(float seconds) {
  // Rounds to the nearest frame: 0.11 s at 1/60 gives 6.6 + 0.5, so 7.
  const int frames = static_cast<int>(seconds / frameTime + 0.5f);
  Step(frames);
}

void Headless::Tap(Vec2 position, int fingerId) {
  touches.Down(fingerId, position);
  Step();
  // No Step follows, so the engine sees the release only once the caller runs another frame.
  touches.Up(fingerId);
}

}  // namespace engine
