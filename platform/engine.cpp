#include "platform/engine.h"

#include <algorithm>

namespace engine {

Engine::Engine()
    : prefs_(std::make_unique<MemoryPreferenceStore>()), scene_(std::make_unique<Scene>(*this)) {}

Engine::~Engine() {
  // Routines first: their frames may hold handles into the scene.
  scheduler_.CancelAll();
  scene_->ClearAll();
  tweens_.Clear();
}

void Engine::RegisterScene(const std::string& name, std::function<void(Engine&)> build) {
  scenes_[name] = std::move(build);
}

void Engine::LoadScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    log_.Write("Scene not found: " + name);
    return;
  }
  scene_->ClearForLoad();
  activeScene_ = name;
  ++sceneLoads_;
  scene_->BeginBuild();
  it->second(*this);
  scene_->EndBuild();
  if (onSceneLoaded) onSceneLoaded(name);
}

Camera* Engine::mainCamera() {
  // Every camera-facing sprite asks each frame, so the answer is kept while it stays valid.
  if (Camera* c = mainCamera_.get(); c && c->isMain && c->gameObject().activeInHierarchy())
    return c;
  mainCamera_.reset();
  for (GameObject* root : scene_->Roots()) {
    std::vector<Camera*> cams;
    root->GetComponentsInChildren<Camera>(cams);
    for (Camera* c : cams)
      if (c->isMain) {
        mainCamera_ = Component::RefOf(c);
        return c;
      }
  }
  return nullptr;
}

void Engine::Frame(float realDeltaSeconds) {
  // 1. Input was set by the backend.
  ++time_.frameCount;
  const float real = std::max(0.0f, realDeltaSeconds);
  time_.unscaledDeltaTime = real;
  time_.unscaledTime += real;
  time_.deltaTime = std::min(real, time_.maximumDeltaTime) * std::max(0.0f, time_.timeScale);
  time_.time += time_.deltaTime;

  // 2. Fixed steps, carrying the remainder over to the next frame.
  fixedAccumulator_ += time_.deltaTime;
  const float step = time_.fixedDeltaTime;
  if (step > 0) {
    const float dt = time_.deltaTime;
    while (fixedAccumulator_ >= step - 1e-7) {
      fixedAccumulator_ -= step;
      time_.inFixedStep = true;
      time_.deltaTime = step;
      scene_->RunFixedUpdate();
      physics_.Step(step);
      time_.inFixedStep = false;
      time_.deltaTime = dt;
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  }

  // 3. Button clicks, Start, Update.
  eventSystem_.Process();
  scene_->RunStart();
  scene_->RunUpdate();

  // 4. Seconds and next-frame waits.
  scheduler_.ResumeTimed();

  // 5. Tweens.
  tweens_.Advance(time_.deltaTime, time_.unscaledDeltaTime);
  scheduler_.ResumeTweens();

  // 6. Animation.
  animation_.Advance(time_.deltaTime);

  // 7. Draw.
  if (onDraw) onDraw();

  // 8. End-of-frame waits.
  scheduler_.ResumeEndOfFrame();

  // 9. Removals, then a requested reload. Objects may be moved between frames (by tests, or
  // a backend), so the next query rebuilds its bounds.
  scene_->ProcessRemovals();
  physics_.MarkDirty();
  if (!pendingScene_.empty()) {
    std::string name;
    name.swap(pendingScene_);
    LoadScene(name);
  }
}

}  // namespace engine
