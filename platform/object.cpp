/*
 * Derives what scene objects inherit through their parent links: world placement, drawable counts
 * and visibility. Placements are pulled: a read walks up the parents and recomputes only where
 * something changed, so writing a local field needs no notice. Counts and visibility are pushed
 * when a component is attached, a parent changes or an object is switched, counts going up the
 * tree and visibility down. The scene is told of new components, visibility changes and removal
 * requests, while routines go to the engine's scheduler. Layer names sit apart in one locked table
 * for the whole process.
 */
#include "platform/object.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/engine.h"
#include "platform/scene.h"

namespace engine {

void NullHandleDereferenced(const char* typeName) {
  std::fprintf(stderr, "fatal: a handle to a removed or unset %s was used\n", typeName);
  std::abort();
}

namespace {

// Shared by every engine in the process, like the layer numbers themselves; several simulations
// may set up at once, hence the lock.
struct LayerNames {
  std::mutex lock;
  std::array<std::string, 32> names{"Default", "", "", "", "", "UI"};
};
LayerNames& Layers() {
  static LayerNames layers;
  return layers;
}

}  // namespace

void NameLayer(int layer, std::string_view name) {
  if (layer < 0 || layer >= 32) return;
  LayerNames& l = Layers();
  std::lock_guard<std::mutex> hold(l.lock);
  l.names[static_cast<std::size_t>(layer)] = std::string(name);
}

int NameToLayer(std::string_view name) {
  // Unnamed layers hold an empty string, so without this check an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  LayerNames& l = Layers();
  std::lock_guard<std::mutex> hold(l.lock);
  // If two layers share a name, the lower number wins.
  for (std::size_t i = 0; i < l.names.size(); ++i)
    if (l.names[i] == name) return static_cast<int>(i);
  return -1;
}

// ---- Transform ----

namespace {
// Compares bytes, not values: NaN matches an identical NaN, so a broken placement is not
// recomputed on each read, while 0 and -0 count as a change.
template <class V>
bool SameBits(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0;
}
std::uint64_t lastWorldStamp = 0;
}  // namespace

// Brings the parents up to date first, then compares this object's inputs with those behind the
// kept result. A moved grandparent gives the parent a new stamp, which no longer equals the
// parentStamp here, so the change reaches this object on its next read.
Transform::World& Transform::world() const {
  const World* up = parent_ ? &parent_->world() : nullptr;
  World& w = world_;
  const std::uint64_t parentStamp = up ? up->stamp : 0;
  if (w.stamp != 0 && w.parent == parent_ && w.parentStamp == parentStamp &&
      SameBits(w.localPosition, localPosition) && SameBits(w.localRotation, localRotation) &&
      SameBits(w.localScale, localScale))
    return w;
  w.localPosition = localPosition;
  w.localRotation = localRotation;
  w.localScale = localScale;
  w.parent = parent_;
  w.parentStamp = parentStamp;
  w.stamp = ++lastWorldStamp;
  // The matrix is only marked stale; localToWorld rebuilds it when asked.
  w.hasMatrix = false;
  if (!up) {
    w.position = localPosition;
    w.rotation = localRotation;
    w.scale = localScale;
  } else {
    // With an unrotated parent at x = 10 and scale 2, local x = 1 lands at 10 + 2 * 1 = 12.
    w.position = up->position + up->rotation * (up->scale * localPosition);
    w.rotation = up->rotation * localRotation;
    w.scale = up->scale * localScale;
  }
  return w;
}

Vec3 Transform::position() const { return world().position; }

void Transform::setPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  const World& up = parent_->world();
  const Vec3 s = up.scale;
  const Vec3 local = glm::inverse(up.rotation) * (world - up.position);
  // Undoes the parent's scale last, the reverse of world(): under a parent at x = 10 with scale 2,
  // world x = 14 becomes (14 - 10) / 2 = 2. An axis the parent scales to zero has no inverse, so
  // it gets 0.
  localPosition = Vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                       s.z != 0 ? local.z / s.z : 0);
}

Quat Transform::rotation() const { return world().rotation; }

void Transform::setRotation(Quat world) {
  localRotation =
      parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

Vec3 Transform::lossyScale() const { return world().scale; }

Transform::Placement Transform::placement() const {
  const World& w = world();
  return {w.position, w.rotation, w.scale};
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
  const Vec3 dir = worldPoint - world().position;
  // A target at the object's own position gives no direction, so the rotation stays.
  if (glm::length(dir) < 1e-6f) return;
  // world() has just checked the parents, so their kept rotation is read without a second walk.
  const Quat turned = LookRotation(dir, worldUp);
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->world_.rotation) * turned)
                          : glm::normalize(turned);
}

Mat4 Transform::localToWorld() const {
  World& w = world();
  if (!w.hasMatrix) {
    const Mat4 local = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                       glm::scale(Mat4(1), localScale);
    // Multiplies full matrices up the chain, so skew from a turned child under an unevenly scaled
    // parent is kept here, though the separate position, rotation and scale can't express it.
    w.matrix = parent_ ? parent_->localToWorld() * local : local;
    w.hasMatrix = true;
  }
  return w.matrix;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  // The world placement must be read before parent_ changes, since afterwards it would be computed
  // through the new parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  // The whole subtree moves, so its total leaves the old chain of parents and joins the new one;
  // this object's own count stays the same.
  const int drawables = owner_.drawablesBelow_;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_->owner_.CountDrawables(-drawables);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->owner_.CountDrawables(drawables);
  }
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    // World scale 3 under a parent of scale 2 needs local scale 1.5.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0);
  }
  // Comes last, so the scene hears of a visibility change with links and placement settled. An
  // object without a parent counts as having an active one.
  owner_.RefreshActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name == childName) return c;
  return nullptr;
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string n)
    : name(std::move(n)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() { life_->alive = false; }

Engine& GameObject::engine() const { return scene_.engine(); }

void GameObject::Attach(std::unique_ptr<Component> c) {
  // The owner is set before the scene sees the component, because its accessors go through owner_.
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  // Cached lookups, including those that found nothing, would otherwise miss the new component.
  found_.clear();
  if (ref.draws_) CountDrawables(1);
  scene_.Register(ref);
}

void GameObject::CountDrawables(int count) {
  if (count == 0) return;
  for (GameObject* o = this; o;
       o = o->transform_.parent_ ? &o->transform_.parent_->owner_ : nullptr)
    o->drawablesBelow_ += count;
}

// Under a hidden parent only activeSelf_ changes; the effect shows once the parent does.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* p = transform_.parent();
  RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // Children depend on this object only through this value, so if it is unchanged the whole
  // subtree can be skipped.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Parents are told before children when shown; children before parents when hidden.
  if (now) {
    scene_.OnActivated(*this);
    // Walks a copy, because a child re-parented along the way would change the list being
    // iterated.
    for (Transform* child : std::vector<Transform*>(transform_.children()))
      child->gameObject().RefreshActiveInHierarchy(true);
  } else {
    for (Transform* child : std::vector<Transform*>(transform_.children()))
      child->gameObject().RefreshActiveInHierarchy(false);
    scene_.OnDeactivated(*this);
  }
}

void GameObject::DontDestroyOnLoad() {
  GameObject* root = this;
  while (root->transform_.parent()) root = &root->transform_.parent()->gameObject();
  root->dontDestroyOnLoad_ = true;
}

void GameObject::Destroy(float delaySeconds) { scene_.RequestDestroy(*this, delaySeconds); }

// ---- Component ----

RoutineHandle Component::StartCoroutine(Routine routine) {
  return engine().scheduler().Start(*this, std::move(routine));
}

void Component::StopAllCoroutines() { engine().scheduler().CancelHost(*this); }

}  // namespace engine
