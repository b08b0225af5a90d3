// The headless backend: a fixed frame time, scripted touches and keys, silent audio and
// preferences in memory unless another store is set. Tests and horde-run-sim drive it.
#pragma once

#include <set>

#include "platform/engine.h"
#include "platform/touch_tracker.h"

namespace engine {

// Plays nothing; the AudioSystem records every request.
class SilentAudioBackend : public AudioBackend {
 public:
  void Play(AudioSource&) override {}
  void Stop(AudioSource&) override {}
  void Update(AudioSource&) override {}
  void Forget(AudioSource&) override {}
};

class Headless {
 public:
  explicit Headless(Engine& engine, float frameTime = 1.0f / 60.0f);

  Engine& engine() { return engine_; }
  float frameTime = 1.0f / 60.0f;
  TouchTracker touches;

  // Key pressed for the next frame only.
  void PressKey(KeyCode key) { keysDown_.insert(static_cast<int>(key)); }
  void HoldKey(KeyCode key, bool held);

  // Runs frames, feeding this frame's touches and keys first.
  void Step(int frames = 1);
  // Runs frames until `seconds` of real (frame) time have passed.
  void RunSeconds(float seconds);
  // Runs until `done` is true or `maxFrames` ran; returns whether it became true.
  template <class F>
  bool RunUntil(F done, int maxFrames = 100000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // Tap: down in the next frame, up in the frame after.
  void Tap(Vec2 position, int fingerId = 0);

 private:
  Engine& engine_;
  std::set<int> keysDown_;
  std::set<int> keysHeld_;
};

}  // namespace engine
