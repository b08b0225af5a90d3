#include "platform/object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/scene.h"

namespace engine {

void NullHandleDereferenced(const char* typeName) {
  std::fprintf(stderr, "fatal: a handle to a removed or unset %s was used\n", typeName);
  std::abort();
}

int NameToLayer(std::string_view name) {
  struct Named {
    std::string_view name;
    int layer;
  };
  static constexpr Named kLayers[] = {
      {"Default", 0}, {"UI", 5}, {"Player", 8}, {"Opponent", 9}, {"Environment", 10}};
  for (const auto& l : kLayers)
    if (l.name == name) return l.layer;
  return -1;
}

// ---- Transform ----

Vec3 Transform::position() const {
  if (!parent_) return localPosition;
  return parent_->position() + parent_->rotation() * (parent_->lossyScale() * localPosition);
}

void Transform::setPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  const Vec3 s = parent_->lossyScale();
  const Vec3 local = glm::inverse(parent_->rotation()) * (world - parent_->position());
  localPosition = Vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                       s.z != 0 ? local.z / s.z : 0);
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation;
  return parent_->rotation() * localRotation;
}

void Transform::setRotation(Quat world) {
  localRotation =
      parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale;
  return parent_->lossyScale() * localScale;
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
  const Vec3 dir = worldPoint - position();
  if (glm::length(dir) < 1e-6f) return;
  setRotation(LookRotation(dir, worldUp));
}

Mat4 Transform::localToWorld() const {
  Mat4 local = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) *
               glm::scale(Mat4(1), localScale);
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0);
  }
  owner_.RefreshActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform& Transform::GetChild(int index) const {
  return *children_.at(static_cast<std::size_t>(index));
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
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_.Register(ref);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* p = transform_.parent();
  RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Parents are told before children when shown; children before parents when hidden.
  if (now) {
    scene_.OnActivated(*this);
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
