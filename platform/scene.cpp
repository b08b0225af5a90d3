/*
 * Owns the game objects and drives their components through wake, start, update and removal.
 * Register puts a new component on the update and start lists and wakes it at once, or queues it
 * while a template is being built. RequestDestroy only queues an object; ProcessRemovals later
 * runs the hooks through RemoveNow, which marks the whole subtree dead, and CompactLists then
 * frees the memory. Between those two steps raw pointers stay valid while handles already read as
 * null, and the removal code depends on that gap.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/engine.h"

namespace engine {

// Removal calls hooks and the engine's scheduler, so both the engine and its scheduler must still
// exist here.
Scene::~Scene() { ClearAll(); }

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& obj = *objects_.back();
  obj.creationOrder_ = ++created_;
  if (parent) {
    obj.transform_.parent_ = parent;
    parent->children_.push_back(&obj.transform_);
    obj.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  }
  return obj;
}

GameObject& Scene::Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
  BeginBuild();
  GameObject& root = CreateObject(t.name, parent);
  if (t.build) t.build(root);
  // Placed before EndBuild, so that when this is the outermost build, Awake and OnEnable already
  // see the final position and rotation.
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  EndBuild();
  return root;
}

GameObject& Scene::Instantiate(const Template& t, Transform* parent) {
  BeginBuild();
  GameObject& root = CreateObject(t.name, parent);
  if (t.build) t.build(root);
  EndBuild();
  return root;
}

void Scene::Register(Component& c) {
  components_.push_back(&c);
  updaters_.push_back(&c);
  fixedUpdaters_.push_back(&c);
  pendingStart_.push_back(&c);
  if (buildDepth_ > 0) {
    pendingWake_.push_back(&c);
  } else if (c.gameObject().activeInHierarchy()) {
    Wake(c);
  }
}

void Scene::EndBuild() {
  // Builds nest: a template that instantiates another leaves all waking to the outermost EndBuild,
  // when the whole tree exists.
  if (--buildDepth_ > 0) return;
  // Components added while waking go through Register and wake at once.
  std::vector<Component*> pending;
  pending.swap(pendingWake_);
  for (Component* c : pending) {
    if (!c->gameObject().life()->alive) continue;
    // Components of inactive objects are dropped from the queue here; OnActivated wakes them when
    // their object is shown.
    if (c->gameObject().activeInHierarchy()) Wake(*c);
  }
}

void Scene::Wake(Component& c) {
  if (!c.awoken_) {
    // Set before the call, so that if Awake leads back here for the same component it does not run
    // twice.
    c.awoken_ = true;
    c.Awake();
  }
  // Checked after Awake, which may have hidden the object or asked for its removal. enabledCalled_
  // pairs the hooks: OnDisable runs only after an OnEnable, and once for each.
  if (!c.enabledCalled_ && c.gameObject().activeInHierarchy() &&
      !c.gameObject().destroyRequested()) {
    c.enabledCalled_ = true;
    c.OnEnable();
  }
}

void Scene::OnActivated(GameObject& obj) {
  if (buildDepth_ > 0) {
    // Woken at EndBuild (if not already queued, they are: every component registers once).
    return;
  }
  // By index, since a hook may add components and reallocate the vector.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) Wake(*obj.components_[i]);
}

void Scene::OnDeactivated(GameObject& obj) {
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    engine_.scheduler().CancelHost(c);
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      c.OnDisable();
    }
  }
}

GameObject* Scene::Find(std::string_view name) const {
  // Returns the first match in creation order. Hidden objects are found too; those already marked
  // for removal are not.
  for (auto& o : objects_)
    if (o->life()->alive && !o->destroyRequested_ && o->name == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform_.parent_ && o->life()->alive) roots.push_back(o.get());
  return roots;
}

namespace {
bool Runs(const Component* c) {
  const GameObject& o = c->gameObject();
  return o.activeInHierarchy() && !o.destroyRequested() && c->awoken();
}
}  // namespace

// Walks `list` in creation order, calling `hook` on each component that runs. A component
// whose class has no hook of its own says so the first time (the base clears `flag`) and
// leaves the list, so a frame does not walk the scene's hundreds of components that never act.
template <class Hook>
void Scene::RunHook(std::vector<Component*>& list, bool Component::*flag, Hook hook) {
  const std::size_t n = list.size();  // components added by a hook wait for the next frame
  bool quiet = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->*flag && c->started_ && Runs(c)) hook(*c);
    // Read after the hook, because the first call to the base version is what clears the flag.
    // Erasing waits until the loop is over so that indexes stay true.
    quiet = quiet || !c || !(c->*flag);
  }
  if (quiet) std::erase_if(list, [flag](const Component* c) { return !c || !(c->*flag); });
}

void Scene::RunFixedUpdate() {
  RunHook(fixedUpdaters_, &Component::fixedUpdates_, [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunStart() {
  // Only the components not started yet. Index loop: components created by a Start get their
  // own Start in this pass.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (c && !c->started_ && Runs(c)) {
      c->started_ = true;
      c->Start();
    }
  }
  // Components that could not run yet, such as those on hidden objects, stay pending and get their
  // Start in a later pass.
  std::erase_if(pendingStart_, [](const Component* c) { return !c || c->started_; });
}

void Scene::RunUpdate() {
  RunHook(updaters_, &Component::updates_, [](Component& c) { c.Update(); });
}

void Scene::RequestDestroy(GameObject& obj, float delaySeconds) {
  if (!obj.life()->alive) return;
  if (delaySeconds > 0) {
    // Due in game time: a delay of 2.5 asked for at time 10 falls due at 12.5. Until then the
    // object is not marked and runs as usual. A handle is stored because the object may be removed
    // earlier by another request.
    delayed_.push_back({obj.ref(), engine_.time().time + delaySeconds});
    return;
  }
  if (obj.destroyRequested_) return;
  obj.destroyRequested_ = true;
  pendingDestroy_.push_back(&obj);
}

void Scene::CollectSubtree(GameObject& obj, std::vector<GameObject*>& out) {
  // Parents come before their children, so walking the result backwards reaches children first.
  out.push_back(&obj);
  for (Transform* child : obj.transform_.children_) CollectSubtree(child->gameObject(), out);
}

void Scene::RemoveNow(GameObject& root) {
  if (!root.life()->alive) return;
  std::vector<GameObject*> doomed;
  CollectSubtree(root, doomed);
  // Hooks first, while every object of the tree still exists.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components_) {
      engine_.scheduler().CancelHost(*c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
  // A second pass, so every OnDisable in the tree has run before the first OnDestroy. Components
  // that never woke get no OnDestroy.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
    for (auto& c : (*it)->components_)
      if (c->awoken_) c->OnDestroy();
  for (GameObject* o : doomed) {
    // Routines a hook started on a doomed object end too.
    for (auto& c : o->components_) engine_.scheduler().CancelHost(*c);
    // From here handles to the object read as null. The memory stays until CompactLists.
    o->life()->alive = false;
    o->destroyRequested_ = true;
  }
  if (Transform* p = root.transform_.parent_) {
    auto& siblings = p->children_;
    // Unlinks the subtree from a parent that lives on, which would otherwise keep a pointer to a
    // freed transform, and takes its drawables out of the parent's count.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform_), siblings.end());
    root.transform_.parent_ = nullptr;
    p->gameObject().CountDrawables(-root.drawablesBelow_);
  }
  needsCompact_ = true;
}

void Scene::ProcessRemovals() {
  const double now = engine_.time().time;
  for (std::size_t i = 0; i < delayed_.size();) {
    // The object went before its delay ran out, so the entry is simply dropped.
    if (!delayed_[i].obj) {
      delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (delayed_[i].due <= now) {
      GameObject* o = delayed_[i].obj.get();
      delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
      RequestDestroy(*o, 0);
    } else {
      ++i;
    }
  }
  // OnDestroy hooks may ask for more removals; those take effect in this pass too.
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingDestroy_);
    // A batch may hold both a parent and its child. Removing the parent kills the child too, and
    // RemoveNow then returns early for it; the pointer is still good because compaction comes
    // after the loop.
    for (GameObject* o : batch) RemoveNow(*o);
  }
  CompactLists();
}

void Scene::CompactLists() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  // The component lists are pruned before objects_, because their tests read each component's
  // object, which the last erase frees.
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [](Component* c) { return !c->gameObject().life()->alive; }),
                    components_.end());
  for (auto* list : {&pendingWake_, &pendingStart_, &updaters_, &fixedUpdaters_})
    std::erase_if(*list, [](Component* c) { return !c->gameObject().life()->alive; });
  objects_.erase(
      std::remove_if(objects_.begin(), objects_.end(),
                     [](const std::unique_ptr<GameObject>& o) { return !o->life()->alive; }),
      objects_.end());
}

void Scene::ClearForLoad() {
  // Roots() returns a copy, so removing objects does not disturb the loop. Only a root's flag
  // counts; its children stay or go with it.
  for (GameObject* root : Roots())
    if (!root->dontDestroyOnLoad_) RemoveNow(*root);
  // These are raw pointers, so dead ones must leave before CompactLists frees their objects.
  // delayed_ holds handles and can wait for ProcessRemovals.
  pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                       [](GameObject* o) { return !o->life()->alive; }),
                        pendingDestroy_.end());
  CompactLists();
}

void Scene::ClearAll() {
  for (GameObject* root : Roots()) RemoveNow(*root);
  pendingDestroy_.clear();
  delayed_.clear();
  CompactLists();
}

}  // namespace engine
