// The scene: every GameObject, templates, deferred removal and reloads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {

// A named factory that builds a fresh object tree under the root it is given.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

class Scene {
 public:
  explicit Scene(Engine& engine) : engine_(engine) {}
  ~Scene();
  Scene(const Scene&) = delete;

  Engine& engine() const { return engine_; }

  // A new empty object (under `parent` when given). Outside a build its components wake at
  // once when added; inside BeginBuild/EndBuild they wake together at EndBuild.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);

  // A copy of the template at a world position and rotation, under `parent` when given.
  GameObject& Instantiate(const Template& t, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  // A copy under `parent` keeping the template's own placement relative to it.
  GameObject& Instantiate(const Template& t, Transform* parent);

  // Groups object creation so that Awake runs once everything and every field is in place.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  // Objects by name (the first found), and the roots in creation order.
  GameObject* Find(std::string_view name) const;
  std::vector<GameObject*> Roots() const;
  std::size_t ObjectCount() const { return objects_.size(); }

  // Called by the engine's frame loop. Components are visited in creation order.
  void RunFixedUpdate();
  void RunStart();
  void RunUpdate();
  // Frame step 9: removals take effect (due delayed ones too).
  void ProcessRemovals();
  // Removes every object that does not survive scene loads, at once.
  void ClearForLoad();
  // Removes everything, survivors included (engine shutdown).
  void ClearAll();

  // Used by GameObject.
  void RequestDestroy(GameObject& obj, float delaySeconds);
  void Wake(Component& c);
  void OnActivated(GameObject& obj);
  void OnDeactivated(GameObject& obj);
  void Register(Component& c);

 private:
  void RemoveNow(GameObject& root);
  void CollectSubtree(GameObject& obj, std::vector<GameObject*>& out);
  void CompactLists();
  template <class Hook>
  void RunHook(std::vector<Component*>& list, bool Component::*flag, Hook hook);

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> pendingWake_;
  std::vector<Component*> pendingStart_;  // in creation order, like components_
  // Those that may still have an Update or a FixedUpdate of their own, in creation order.
  std::vector<Component*> updaters_, fixedUpdaters_;
  std::vector<GameObject*> pendingDestroy_;
  struct Delayed {
    Ref<GameObject> obj;
    double due;
  };
  std::vector<Delayed> delayed_;
  std::uint64_t created_ = 0;
  int buildDepth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace engine
