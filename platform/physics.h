// Box physics: colliders whose world box follows position, rotation and scale, rigid bodies,
// trigger-enter contacts and box-overlap queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace engine {

// An oriented box in world space.
struct WorldBox {
  Vec3 center;
  Vec3 halfExtents;
  Quat rotation;
};

class Collider : public Component {
 public:
  Collider();
  bool isTrigger = false;
  // A switched-off collider is never reported by queries and reports no contacts.
  bool enabled = true;
  virtual WorldBox worldBox() const = 0;

  void Awake() override;
  void OnDestroy() override;

  // Rises with every collider made; queries list colliders in this order.
  std::uint64_t creationIndex() const { return creationIndex_; }

 private:
  std::uint64_t creationIndex_;
};

class BoxCollider : public Collider {
 public:
  Vec3 center{0, 0, 0};  // local units
  Vec3 size{1, 1, 1};    // local units
  WorldBox worldBox() const override;
};

// Moves its object by `velocity` (world units per second) each physics step, gravity added
// first; a kinematic body is left where code puts it. Contacts are tested between colliders on
// objects with a rigid body and every other collider.
class Rigidbody : public Component {
 public:
  Vec3 velocity{0, 0, 0};
  bool useGravity = true;
  bool isKinematic = false;  // moved by code only

  void Awake() override;
  void OnDestroy() override;
};

class Physics {
 public:
  Physics();
  ~Physics();
  Vec3 gravity{0, -9.81f, 0};

  // Every enabled collider in the layers of `layerMask` that overlaps the box, trigger volumes
  // included, in a stable order (the order colliders were created).
  //
  // Candidates come from world bounds gathered at the last physics step, or afresh when the
  // frame, the set of colliders or MarkDirty() changed since; each candidate is then tested with
  // its current world box, so a collider that moved away is never reported. Code that moves a
  // collider and queries for it within the same Update (or between frames) calls MarkDirty().
  std::vector<Ref<Collider>> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                                        int layerMask) const;

  // Transforms changed since the last step: the next query gathers world bounds again.
  void MarkDirty();

  // One physics step: rigid bodies move, then new trigger overlaps report OnTriggerEnter to
  // both sides (once per pair until the pair separates).
  void Step(float dt);

  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  std::size_t colliderCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
