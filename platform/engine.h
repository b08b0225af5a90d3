// The engine: owns the scene and every service, and runs one frame in this order:
//
//  1. Input: the backend has set this frame's touches, keys and screen size.
//  2. Fixed steps: scaled time accumulates; for each whole physics step (0.02 s), FixedUpdate of
//     every active component, then rigid bodies move, then trigger pairs that began to overlap
//     report OnTriggerEnter to both sides. A long frame is cut to Time::maximumDeltaTime.
//  3. The event system turns touches into button clicks; Start of components that have not
//     started; then Update of every active component.
//  4. Routines waiting for seconds (game or real time) or for the next frame resume.
//  5. Tweens advance; routines waiting on a finished or stopped tween resume.
//  6. Animation controllers and particle effects advance; a state that is left runs its hooks.
//  7. The backend draws.
//  8. Routines waiting for the end of the frame resume.
//  9. Removals take effect (OnDisable, OnDestroy, the object's routines end, handles turn null);
//     a requested scene reload happens here.
//
// With the time scale at 0 no fixed step runs and game-time waits stand still, while Update,
// input, real-time waits and unscaled tweens go on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace engine {

// Application-level settings the game asks for.
struct Application {
  static constexpr int kNeverSleep = -1;
  int targetFrameRate = -1;  // -1: the platform's default
  int sleepTimeout = 0;      // kNeverSleep keeps the screen on
  bool quitRequested = false;
  void Quit() { quitRequested = true; }
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;

  Scene& scene() { return *scene_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  PreferenceStore& prefs() { return *prefs_; }
  void SetPreferences(std::unique_ptr<PreferenceStore> p) { prefs_ = std::move(p); }
  AudioSystem& audio() { return audio_; }
  Physics& physics() { return physics_; }
  Tweens& tweens() { return tweens_; }
  AnimationSystem& animation() { return animation_; }
  EventSystem& eventSystem() { return eventSystem_; }
  Scheduler& scheduler() { return scheduler_; }
  RenderSettings& renderSettings() { return renderSettings_; }
  Application& application() { return application_; }

  // Scenes are built by code, registered by name.
  void RegisterScene(const std::string& name, std::function<void(Engine&)> build);
  // Builds the named scene now (the first load).
  void LoadScene(const std::string& name);
  // Reloads at the end of this frame (frame step 9).
  void RequestSceneLoad(const std::string& name) { pendingScene_ = name; }
  const std::string& activeSceneName() const { return activeScene_; }
  int sceneLoadCount() const { return sceneLoads_; }
  std::function<void(const std::string&)> onSceneLoaded;

  // Runs one frame of `realDeltaSeconds` real time, in the order at the top of this file.
  void Frame(float realDeltaSeconds);
  // Frame step 7.
  std::function<void()> onDraw;

  // The main camera: the first active Camera marked main.
  Camera* mainCamera();

 private:
  Time time_;
  Input input_;
  Random random_;
  Log log_;
  std::unique_ptr<PreferenceStore> prefs_;
  AudioSystem audio_;
  Physics physics_;
  Tweens tweens_;
  AnimationSystem animation_;
  RenderSettings renderSettings_;
  Application application_;
  Scheduler scheduler_{time_};
  std::unique_ptr<Scene> scene_;
  EventSystem eventSystem_{*this};
  std::map<std::string, std::function<void(Engine&)>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  double fixedAccumulator_ = 0;
  Ref<Camera> mainCamera_;
  int sceneLoads_ = 0;
};

}  // namespace engine
