// Scene objects, their transforms and components.
//
// The scene owns every GameObject; components belong to their object. Removal is deferred to
// the end of the frame; after it, every Ref to the object or its components reads as null.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class Scene;
class Collider;

// Layers by number (0 to 31) and the names given to them: the engine names "Default" (0) and
// "UI" (5); the game names its own at set-up. Naming a layer again renames it.
void NameLayer(int layer, std::string_view name);
// The layer of that name, or -1 when no layer has it.
int NameToLayer(std::string_view name);
inline int LayerBit(int layer) { return layer >= 0 ? 1 << layer : 0; }

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // Local placement relative to the parent (world units, degrees for Euler angles).
  Vec3 localPosition{0, 0, 0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1, 1, 1};

  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation); }
  void setLocalEulerAngles(Vec3 e) { localRotation = QuatFromEuler(e); }

  // World placement, computed through the parents.
  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void setEulerAngles(Vec3 e) { setRotation(QuatFromEuler(e)); }
  Vec3 lossyScale() const;
  // The three at once, from one look up the parents.
  struct Placement {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  Placement placement() const;
  Vec3 forward() const { return Forward(rotation()); }
  Vec3 right() const { return Right(rotation()); }
  Vec3 up() const { return Up(rotation()); }
  // Turns the object so that its forward axis points at `worldPoint`.
  void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3(0, 1, 0));
  Mat4 localToWorld() const;
  Vec3 TransformPoint(Vec3 local) const;

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world placement is kept, else the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(std::string_view childName) const;  // direct child by name

 private:
  friend class Scene;
  friend class GameObject;
  // The world placement, kept until this object's local fields, its parent or the parent's
  // world placement change. The local fields are public, so a read checks them against the
  // values the placement was made from, bit for bit, up the chain of parents.
  struct World {
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale;
    const Transform* parent = nullptr;
    std::uint64_t parentStamp = 0;
    std::uint64_t stamp = 0;  // unique per computation; 0 before the first
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    bool hasMatrix = false;
    Mat4 matrix;
  };
  World& world() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable World world_;
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Scene& scene() const { return scene_; }
  Engine& engine() const;
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Hiding runs OnDisable and ends the routines of every component below; showing runs OnEnable.
  void SetActive(bool active);

  // Survives scene reloads (applies to the root of its hierarchy).
  void DontDestroyOnLoad();
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  // Removal at the end of this frame, or after `delaySeconds` of game time.
  void Destroy(float delaySeconds = 0);
  bool destroyRequested() const { return destroyRequested_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // AddComponent, returning a handle that reads null once the component is gone.
  template <class T, class... Args>
  Ref<T> AddComponentRef(Args&&... args);
  template <class T>
  T* GetComponent() const {
    const auto& found = Lookup<T>();
    return found.empty() ? nullptr : static_cast<T*>(found.front());
  }
  // Every component that is a T, in the order they were added.
  template <class T, class Visit>
  void ForEachComponent(Visit&& visit) const {
    // By index: a visit may look other types up or add components, which rebuilds the lists.
    for (std::size_t i = 0; i < Lookup<T>().size(); ++i) visit(*static_cast<T*>(Lookup<T>()[i]));
  }
  // This object first, then its children depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    ForEachComponent<T>([&](T& t) { out.push_back(&t); });
    for (Transform* child : transform_.children())
      child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Whether this object or any below it has something the renderer draws, so that a frame's
  // walk of the scene can pass over the many subtrees that draw nothing.
  bool drawsInSubtree() const { return drawablesBelow_ > 0; }

  const LifeToken& life() const { return life_; }
  Ref<GameObject> ref() { return Ref<GameObject>(this, life_); }
  // Place in the order the scene made its objects; roots are walked in it.
  std::uint64_t creationOrder() const { return creationOrder_; }

 private:
  friend class Scene;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c);
  void RefreshActiveInHierarchy(bool parentActive);
  // Adds `count` to the drawables kept by this object and each of its parents.
  void CountDrawables(int count);

  // Lookups by type ask the type system once per object and type, not on every call; adding a
  // component forgets what was found.
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  struct Found {
    const void* type;
    std::vector<void*> components;  // each one cast to the looked-for type
  };
  template <class T>
  const std::vector<void*>& Lookup() const {
    const void* type = TypeKey<T>();
    for (const Found& f : found_)
      if (f.type == type) return f.components;
    Found f{type, {}};
    for (auto& c : components_)
      if (T* t = dynamic_cast<T*>(c.get()))
        f.components.push_back(const_cast<std::remove_const_t<T>*>(t));
    found_.push_back(std::move(f));
    return found_.back().components;
  }

  Scene& scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<Found> found_;
  LifeToken life_ = std::make_shared<Life>();
  std::uint64_t creationOrder_ = 0;
  int drawablesBelow_ = 0;  // on this object and its descendants
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dontDestroyOnLoad_ = false;
  bool destroyRequested_ = false;
};

// Base of every behaviour. Hooks run on the main thread in the frame order of engine.h.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  Engine& engine() const { return owner_->engine(); }
  const LifeToken& life() const { return owner_->life(); }

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
  }

  // A handle to this component.
  template <class T>
  static Ref<T> RefOf(T* c) {
    return c ? Ref<T>(c, c->life()) : Ref<T>();
  }

  // Starts a routine owned by this component: it runs at once up to its first wait.
  RoutineHandle StartCoroutine(Routine routine);
  void StopAllCoroutines();

  // Hooks. Awake: once, when the object first becomes active after creation. Start: once,
  // before its first Update. FixedUpdate: every physics step. OnTriggerEnter: a trigger pair
  // began to overlap. OnEnable/OnDisable: shown/hidden. OnDestroy: the removal takes effect.
  // The scene stops calling the Update or FixedUpdate of a component whose class leaves it
  // out: these bodies mark that they ran, so an override must not call them.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() { updates_ = false; }
  virtual void FixedUpdate() { fixedUpdates_ = false; }
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 protected:
  // For the components the renderer draws, which their objects count.
  struct Draws {};
  explicit Component(Draws) : draws_(true) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  const bool draws_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool updates_ = true;
  bool fixedUpdates_ = true;
};

// The rule every single-instance manager follows: register when no live instance exists,
// otherwise remove the own object. A removed instance reads as null, so counts as none.
template <class T>
bool RegisterSingleInstance(T& self, Ref<T>& instance) {
  if (instance) {
    self.gameObject().Destroy();
    return false;
  }
  instance = Component::RefOf(&self);
  return true;
}

template <class T, class... Args>
Ref<T> GameObject::AddComponentRef(Args&&... args) {
  return Component::RefOf(&AddComponent<T>(std::forward<Args>(args)...));
}

}  // namespace engine
