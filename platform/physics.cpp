#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine.h"

namespace engine {

namespace {

std::uint64_t NextColliderIndex() {
  static std::uint64_t next = 0;
  return next++;
}

struct Bounds {
  Vec3 min;
  Vec3 max;
};

// Component-wise; glm's version branches on each sign, which a turned box makes unpredictable.
Vec3 Abs(Vec3 v) { return Vec3(std::abs(v.x), std::abs(v.y), std::abs(v.z)); }

// Bounds that no query reaches; they sort after every real box.
Bounds NoBounds() {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  return {Vec3(kInf), Vec3(-kInf)};
}

// The world-axis bounds of an oriented box. A box with a broken (NaN) placement gets empty
// bounds: it cannot upset the sort along z, and NaN on x or y fails every comparison anyway.
Bounds BoundsOf(const WorldBox& b) {
  const glm::mat3 r = glm::mat3_cast(b.rotation);
  const Vec3 reach =
      Abs(r[0]) * b.halfExtents.x + Abs(r[1]) * b.halfExtents.y + Abs(r[2]) * b.halfExtents.z;
  Bounds out{b.center - reach, b.center + reach};
  return std::isnan(out.min.z) || std::isnan(out.max.z) ? NoBounds() : out;
}

// Separating-axis test of two oriented boxes: the three face axes of each box and the nine
// cross products of their edges. Touching boxes count as overlapping.
bool BoxesOverlap(const WorldBox& a, const WorldBox& b) {
  // Lifts near-parallel edge pairs, whose cross product is almost zero, off the rounding noise.
  constexpr float kEpsilon = 1e-6f;
  const glm::mat3 ra = glm::mat3_cast(a.rotation);
  const glm::mat3 rb = glm::mat3_cast(b.rotation);
  const Vec3 ea = a.halfExtents;
  const Vec3 eb = b.halfExtents;
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(ra[i], rb[j]);
      absR[i][j] = std::abs(r[i][j]) + kEpsilon;
    }
  const Vec3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2])};

  for (int i = 0; i < 3; ++i) {
    const float reachB = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) > ea[i] + reachB) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float reachA = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(dist) > reachA + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float reachA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float reachB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::abs(dist) > reachA + reachB) return false;
    }
  }
  return true;
}

// Whether a collider takes part in contacts and queries right now.
bool Reporting(const Collider& c) { return c.enabled && c.gameObject().activeInHierarchy(); }

// A collider that may be removed while contact handlers run.
struct Side {
  Collider* collider;
  LifeToken life;
  bool Reporting() const { return life && life->alive && engine::Reporting(*collider); }
};

}  // namespace

// The broad phase keeps every registered collider's world bounds sorted by their near end on
// the running axis (z), with the far end's maximum per block of the sorted list, so a box finds
// its candidates by binary search plus a short scan. Bounds are gathered at each step, and for
// a query only when the frame, the step, the set of colliders or MarkDirty() changed: moving
// every collider's transform leaves no trace we could watch, and gathering them all for each
// query would cost far more than the queries. The sorted order is kept between gatherings, so
// re-sorting objects that moved a little is an insertion sort over a nearly sorted list.
struct Physics::Impl {
  struct Entry {
    Collider* collider;  // null once removed
    const GameObject* object;
    LifeToken life;
    std::uint64_t index;  // the collider's creation index; entries are sorted by it
    WorldBox box;         // as of the last gathering
  };
  struct Slot {
    Bounds bounds;
    std::uint32_t entry;
  };
  struct Body {
    Rigidbody* body;
    LifeToken life;
  };
  struct Pair {
    std::uint64_t first;  // creation indices, first < second
    std::uint64_t second;
    friend bool operator<(const Pair& a, const Pair& b) {
      return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
    friend bool operator==(const Pair& a, const Pair& b) = default;
  };
  struct Contact {
    Pair pair;
    std::uint32_t a;
    std::uint32_t b;
  };
  struct CacheKey {
    std::uint64_t frame = 0;
    std::uint64_t step = 0;
    std::uint64_t epoch = 0;
    friend bool operator==(const CacheKey&, const CacheKey&) = default;
  };
  static constexpr std::size_t kBlock = 32;

  std::vector<Entry> entries;
  std::vector<Bounds> entryBounds;        // by entry, scratch for a gathering
  std::vector<std::uint32_t> candidates;  // scratch for a query
  std::vector<std::uint32_t> hits;
  std::vector<Slot> slots;  // sorted by bounds.min.z
  std::vector<float> blockMaxZ;
  std::size_t slotted = 0;  // entries below this have a slot
  std::size_t removed = 0;
  bool reslot = false;  // an entry was inserted before others: slots are rebuilt
  std::vector<Body> bodies;
  std::vector<Pair> touching;  // pairs overlapping after the last step
  const Time* time = nullptr;
  std::uint64_t steps = 0;
  std::uint64_t epoch = 0;
  bool gathered = false;
  CacheKey gatheredAt;

  static bool Alive(const Entry& e) { return e.collider && e.life && e.life->alive; }

  // Asks the cache for what reading an entry's collider and object will touch.
  static void Prefetch(const Entry& e) {
    if (!e.collider) return;
    const auto* c = reinterpret_cast<const char*>(e.collider);
    const auto* o = reinterpret_cast<const char*>(e.object);
    __builtin_prefetch(c);
    __builtin_prefetch(c + 64);
    for (std::size_t at = 0; at < sizeof(GameObject); at += 64) __builtin_prefetch(o + at);
  }

  CacheKey Key() const { return {time ? time->frameCount : 0, steps, epoch}; }

  // The entry of a registered collider, or entries.size().
  std::size_t Find(const Collider& c) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), c.creationIndex(),
                               [](const Entry& e, std::uint64_t index) { return e.index < index; });
    if (it == entries.end() || it->collider != &c) return entries.size();
    return static_cast<std::size_t>(it - entries.begin());
  }

  // Drops removed entries; slots keep their sorted order and follow their entries' new places.
  void Compact() {
    if (removed == 0) return;
    constexpr std::uint32_t kGone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> moved(entries.size(), kGone);
    std::size_t kept = 0;
    std::size_t keptSlotted = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!Alive(entries[i])) continue;
      moved[i] = static_cast<std::uint32_t>(kept);
      if (i < slotted) ++keptSlotted;
      if (kept != i) entries[kept] = std::move(entries[i]);
      ++kept;
    }
    entries.resize(kept);
    removed = 0;
    if (reslot) return;
    std::size_t out = 0;
    for (const Slot& s : slots) {
      if (moved[s.entry] == kGone) continue;
      slots[out++] = {s.bounds, moved[s.entry]};
    }
    slots.resize(out);
    slotted = keptSlotted;
  }

  void EnsureGathered() {
    if (!gathered || !(gatheredAt == Key())) Gather();
  }

  void Gather();
  void SortSlots();

  template <class F>
  void ForEachCandidate(const Bounds& q, F&& visit) const {
    const auto end = static_cast<std::size_t>(
        std::upper_bound(slots.begin(), slots.end(), q.max.z,
                         [](float z, const Slot& s) { return z < s.bounds.min.z; }) -
        slots.begin());
    for (std::size_t block = 0; block * kBlock < end; ++block) {
      if (blockMaxZ[block] < q.min.z) continue;
      const std::size_t last = std::min(end, (block + 1) * kBlock);
      for (std::size_t k = block * kBlock; k < last; ++k) {
        const Bounds& b = slots[k].bounds;
        if (b.max.z >= q.min.z && b.min.x <= q.max.x && b.max.x >= q.min.x && b.min.y <= q.max.y &&
            b.max.y >= q.min.y)
          visit(slots[k].entry);
      }
    }
  }

  void MoveBodies(Vec3 gravity, float dt);
  std::vector<Contact> FindContacts();
  void Report(const std::vector<Contact>& fresh);
};

void Physics::Impl::Gather() {
  Compact();
  if (reslot) {
    slots.clear();
    slotted = 0;
    reslot = false;
  }
  for (; slotted < entries.size(); ++slotted)
    slots.push_back({Bounds{}, static_cast<std::uint32_t>(slotted)});
  // Switched-off and hidden colliders are gathered too, so switching one back on between
  // gatherings is seen at once. Entries are walked in order, asking for the colliders and
  // objects a few places ahead: reading scattered objects one by one is most of the cost.
  constexpr std::size_t kAhead = 8;
  entryBounds.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i + kAhead < entries.size()) Prefetch(entries[i + kAhead]);
    Entry& e = entries[i];
    if (e.collider && !(e.life && e.life->alive)) {
      // Gone without saying so (a scene torn down at once): dropped at the next gathering.
      e.collider = nullptr;
      ++removed;
    }
    if (e.collider) {
      e.box = e.collider->worldBox();
      entryBounds[i] = BoundsOf(e.box);
    } else {
      entryBounds[i] = NoBounds();
    }
  }
  for (Slot& s : slots) s.bounds = entryBounds[s.entry];
  SortSlots();
  gathered = true;
  gatheredAt = Key();
}

void Physics::Impl::SortSlots() {
  // Objects move a little between steps, so last order is nearly right; a shuffled list (a
  // new level) would make the insertion sort quadratic, so past a budget the rest is sorted.
  const auto nearer = [](const Slot& a, const Slot& b) { return a.bounds.min.z < b.bounds.min.z; };
  const std::size_t budget = 8 * slots.size() + 64;
  std::size_t shifts = 0;
  bool sorted = true;
  for (std::size_t i = 1; i < slots.size() && sorted; ++i) {
    const Slot s = slots[i];
    std::size_t j = i;
    for (; j > 0 && nearer(s, slots[j - 1]); --j) {
      slots[j] = slots[j - 1];
      if (++shifts > budget) {
        sorted = false;
        --j;
        break;
      }
    }
    slots[j] = s;
  }
  if (!sorted) std::sort(slots.begin(), slots.end(), nearer);

  blockMaxZ.assign((slots.size() + kBlock - 1) / kBlock, -std::numeric_limits<float>::infinity());
  for (std::size_t k = 0; k < slots.size(); ++k)
    blockMaxZ[k / kBlock] = std::max(blockMaxZ[k / kBlock], slots[k].bounds.max.z);
}

void Physics::Impl::MoveBodies(Vec3 gravity, float dt) {
  for (const Body& b : bodies) {
    if (!b.life || !b.life->alive) continue;
    Rigidbody& body = *b.body;
    if (body.isKinematic || !body.gameObject().activeInHierarchy()) continue;
    if (body.useGravity) body.velocity += gravity * dt;
    Transform& t = body.transform();
    t.setPosition(t.position() + body.velocity * dt);
  }
}

std::vector<Physics::Impl::Contact> Physics::Impl::FindContacts() {
  std::vector<Contact> found;
  for (const Body& b : bodies) {
    if (!b.life || !b.life->alive) continue;
    const GameObject& owner = b.body->gameObject();
    owner.ForEachComponent<Collider>([&](const Collider& mine) {
      if (!Reporting(mine)) return;
      const std::size_t i = Find(mine);
      if (i == entries.size()) return;
      const Entry& a = entries[i];
      ForEachCandidate(BoundsOf(a.box), [&](std::uint32_t j) {
        const Entry& e = entries[j];
        if (!Alive(e) || &e.collider->gameObject() == &owner) return;
        if (!mine.isTrigger && !e.collider->isTrigger) return;
        if (!Reporting(*e.collider) || !BoxesOverlap(a.box, e.box)) return;
        const auto self = static_cast<std::uint32_t>(i);
        if (a.index < e.index)
          found.push_back({{a.index, e.index}, self, j});
        else
          found.push_back({{e.index, a.index}, j, self});
      });
    });
  }
  std::sort(found.begin(), found.end(),
            [](const Contact& x, const Contact& y) { return x.pair < y.pair; });
  // Two colliders that both have a rigid body are found from each side.
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Contact& x, const Contact& y) { return x.pair == y.pair; }),
              found.end());
  return found;
}

void Physics::Impl::Report(const std::vector<Contact>& contacts) {
  // Handlers may remove objects, switch colliders off or add colliders (which reorders the
  // entries), so the new pairs are taken out first and each side is checked before each call.
  std::vector<Pair> now;
  now.reserve(contacts.size());
  struct Fresh {
    Pair pair;
    Side a;
    Side b;
  };
  std::vector<Fresh> fresh;
  for (const Contact& c : contacts) {
    now.push_back(c.pair);
    if (std::binary_search(touching.begin(), touching.end(), c.pair)) continue;
    const Entry& a = entries[c.a];
    const Entry& b = entries[c.b];
    fresh.push_back({c.pair, Side{a.collider, a.life}, Side{b.collider, b.life}});
  }
  touching = std::move(now);
  if (fresh.empty()) return;

  // Components added by a handler hear from the next contact on.
  const auto tell = [](const Side& to, const Side& other) {
    if (!to.Reporting() || !other.Reporting()) return false;
    const std::size_t count = to.collider->gameObject().components().size();
    for (std::size_t k = 0; k < count; ++k) {
      if (!to.Reporting() || !other.Reporting()) break;
      to.collider->gameObject().components()[k]->OnTriggerEnter(*other.collider);
    }
    return true;
  };
  std::vector<Pair> unreported;
  for (const Fresh& f : fresh) {
    const bool told = tell(f.a, f.b);
    if (!tell(f.b, f.a) && !told) unreported.push_back(f.pair);
  }
  // A pair nobody heard of (switched off by an earlier handler) reports when it comes back.
  if (!unreported.empty())
    std::erase_if(touching, [&](const Pair& p) {
      return std::find(unreported.begin(), unreported.end(), p) != unreported.end();
    });
  // Handlers ran game code: anything may have moved.
  ++epoch;
}

// ---- Collider, BoxCollider, Rigidbody ----

Collider::Collider() : creationIndex_(NextColliderIndex()) {}

void Collider::Awake() { engine().physics().Add(*this); }

void Collider::OnDestroy() { engine().physics().Remove(*this); }

WorldBox BoxCollider::worldBox() const {
  // The transform keeps its placement while nothing up its chain moves: most colliders stand.
  const Transform::Placement p = transform().placement();
  return WorldBox{p.position + p.rotation * (p.scale * center), Abs(p.scale * size) * 0.5f,
                  p.rotation};
}

void Rigidbody::Awake() { engine().physics().Add(*this); }

void Rigidbody::OnDestroy() { engine().physics().Remove(*this); }

// ---- Physics ----

Physics::Physics() : impl_(std::make_unique<Impl>()) {}

Physics::~Physics() = default;

std::vector<Ref<Collider>> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                                               int layerMask) const {
  Impl& m = *impl_;
  m.EnsureGathered();
  const WorldBox query{center, Abs(halfExtents), glm::normalize(rotation)};
  std::vector<std::uint32_t>& candidates = m.candidates;
  std::vector<std::uint32_t>& hits = m.hits;
  candidates.clear();
  hits.clear();
  m.ForEachCandidate(BoundsOf(query), [&](std::uint32_t i) {
    candidates.push_back(i);
    Impl::Prefetch(m.entries[i]);
  });
  for (std::uint32_t i : candidates) {
    const Impl::Entry& e = m.entries[i];
    if (!Impl::Alive(e) || !Reporting(*e.collider)) continue;
    if ((layerMask & LayerBit(e.object->layer)) == 0) continue;
    // The gathered bounds may be a step old: decide with where the collider is now.
    if (BoxesOverlap(query, e.collider->worldBox())) hits.push_back(i);
  }
  std::sort(hits.begin(), hits.end());
  std::vector<Ref<Collider>> out;
  out.reserve(hits.size());
  for (std::uint32_t i : hits) out.push_back(Component::RefOf(m.entries[i].collider));
  return out;
}

void Physics::Step(float dt) {
  Impl& m = *impl_;
  ++m.steps;
  m.MoveBodies(gravity, dt);
  m.Gather();
  m.Report(m.FindContacts());
}

void Physics::MarkDirty() { ++impl_->epoch; }

void Physics::Add(Collider& c) {
  Impl& m = *impl_;
  if (!m.time) m.time = &c.engine().time();
  auto it =
      std::lower_bound(m.entries.begin(), m.entries.end(), c.creationIndex(),
                       [](const Impl::Entry& e, std::uint64_t index) { return e.index < index; });
  if (it != m.entries.end() && it->collider == &c) return;
  // A collider made earlier but woken later (built inside a group, or on a hidden object)
  // takes its place by creation order.
  if (it != m.entries.end()) m.reslot = true;
  m.entries.insert(it, Impl::Entry{&c, &c.gameObject(), c.life(), c.creationIndex(), WorldBox{}});
  ++m.epoch;
}

void Physics::Remove(Collider& c) {
  Impl& m = *impl_;
  const std::size_t i = m.Find(c);
  if (i == m.entries.size()) return;
  m.entries[i].collider = nullptr;
  m.entries[i].life.reset();
  ++m.removed;
  ++m.epoch;
}

void Physics::Add(Rigidbody& b) {
  auto& bodies = impl_->bodies;
  for (const auto& known : bodies)
    if (known.body == &b) return;
  bodies.push_back({&b, b.life()});
}

void Physics::Remove(Rigidbody& b) {
  std::erase_if(impl_->bodies, [&](const Impl::Body& known) { return known.body == &b; });
}

std::size_t Physics::colliderCount() const { return impl_->entries.size() - impl_->removed; }

}  // namespace engine
