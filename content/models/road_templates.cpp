/*
 * Builds the road scenery as templates: themed ground strips with walls and roadside props, plus
 * the finish line, ammo pack, grenade and two particle effects. A theme name becomes an index, the
 * index a colour set, and both steer three mesh builders that draw their variation from seeded
 * dice. A template only stores a build function. The meshes are made when that function first runs
 * and are shared by later copies. Registration puts the templates under their names and can be
 * repeated, because the getters return the same objects.
 */
#include "content/models/road_templates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "content/models/catalogue_content.h"
#include "content/models/mesh_builder.h"
#include "environment/AutoDestroyer.h"
#include "environment/SingleTerrain.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// The identity rotation, with w given first.
const Quat kNoTurn(1, 0, 0, 0);

// Fixed dice for placing props, so every strip of a theme looks the same in every run.
class Dice {
 public:
  // The + 1 keeps seed 0 from giving a zero state, which the shifts in Next would never leave.
  explicit Dice(std::uint32_t seed) : s_(seed * 2654435761u + 1) {}
  // A xorshift step. The low 24 bits divided by 2^24 fit a float exactly, so the result is at
  // least 0 and below 1. Every draw moves the shared state on, so adding, removing or reordering a
  // draw changes everything placed later in the same mesh.
  float Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_ & 0xffffff) / 16777216.0f;
  }
  // Since Next stays below 1, integer picks can cast the result: Range(0, 2.99f) cast to int gives
  // 0, 1 or 2.
  float Range(float a, float b) { return a + (b - a) * Next(); }
  bool Chance(float p) { return Next() < p; }

 private:
  std::uint32_t s_;
};

Color Rgb(float r, float g, float b) { return Color(r, g, b, 1); }

// A placed and turned prop: local points go through it before reaching the builder.
struct Place {
  // Starts at the strip's origin, unturned; callers set the turn and origin before drawing.
  Vec3 origin{0};
  Quat turn = kNoTurn;
  Vec3 P(Vec3 local) const { return origin + turn * local; }
  // The box's own rotation r is applied first and the prop's turn after it, so r is given in the
  // prop's local axes.
  void Box(MeshBuilder& b, Vec3 c, Vec3 s, Color col, Quat r = kNoTurn) const {
    b.Box(P(c), s, col, turn * r);
  }
  void Cyl(MeshBuilder& b, Vec3 a, Vec3 e, float r, Color col, int sides = 8,
           float rEnd = -1) const {
    b.Cylinder(P(a), P(e), r, col, sides, rEnd);
  }
  void Ball(MeshBuilder& b, Vec3 c, float r, Color col, Vec3 stretch = Vec3(1)) const {
    b.Sphere(P(c), r, col, 3, 6, stretch);
  }
};

Quat Yaw(float degrees) { return engine::QuatFromEuler({0, degrees, 0}); }

// ---- Themes ----

struct RoadLook {
  // LookOf fills these fields by position, so a new or moved field must be matched in all of its
  // cases.
  Color verge, road, mark, accent, blood;
  Color wall, wallTrim, wallAccent;
  float wallThickness, wallHeight;
};

// Names other than "night" and "toxic" fall to 0, the dirt road, so "dusk" needs no line of its
// own. A new theme needs an index here and a case in LookOf, or it looks like dusk.
int ThemeIndex(const std::string& theme) {
  if (theme == "night") return 1;
  if (theme == "toxic") return 2;
  return 0;
}

RoadLook LookOf(int theme) {
  const Color blood = Rgb(0.35f, 0.05f, 0.05f);
  switch (theme) {
    case 1:  // Cracked asphalt between brick walls, street lamps and burnt-out cars.
      return {Rgb(0.17f, 0.21f, 0.19f),
              Rgb(0.21f, 0.22f, 0.25f),
              Rgb(0.86f, 0.86f, 0.8f),
              Rgb(0.9f, 0.75f, 0.2f),
              blood,
              Rgb(0.47f, 0.21f, 0.16f),
              Rgb(0.56f, 0.54f, 0.5f),
              Rgb(0.3f, 0.6f, 0.85f),
              0.4f,
              1.0f};
    case 2:  // Stained concrete slabs, hazard barriers, leaking drums.
      return {Rgb(0.38f, 0.41f, 0.24f),
              Rgb(0.42f, 0.43f, 0.4f),
              Rgb(0.28f, 0.28f, 0.27f),
              Rgb(0.92f, 0.76f, 0.1f),
              blood,
              Rgb(0.66f, 0.66f, 0.62f),
              Rgb(0.1f, 0.1f, 0.1f),
              Rgb(0.92f, 0.76f, 0.1f),
              0.5f,
              0.85f};
    default:  // A dirt road between wooden fences, dead trees and wrecks.
      return {Rgb(0.5f, 0.4f, 0.27f),
              Rgb(0.63f, 0.49f, 0.34f),
              Rgb(0.46f, 0.34f, 0.24f),
              Rgb(0.3f, 0.36f, 0.18f),
              blood,
              Rgb(0.46f, 0.31f, 0.19f),
              Rgb(0.33f, 0.22f, 0.13f),
              Rgb(0.55f, 0.38f, 0.24f),
              0.22f,
              1.2f};
  }
}

// ---- The ground: verge, road surface, markings ----

constexpr float kCentre = kStripWidth / 2;
// The road surface reaches under the walls.
constexpr float kRoadHalf = kLaneHalfWidth + 0.7f;

// An upward-facing rectangle centred on (x, z), w wide across the road and l long along it. The
// height y decides which of two overlapping flats shows.
void Flat(MeshBuilder& b, float x, float z, float w, float l, float y, Color c) {
  b.Quad({x, y, z}, {w, l}, {0, 1, 0}, c);
}

// Stacks flat layers a few thousandths apart so they don't flicker through each other: verge at 0,
// road at 0.004, markings at 0.01, then patches, blood pools and drops up to 0.014. A new layer
// needs a height of its own wherever it can overlap another.
engine::MeshRef BuildGround(int theme, const RoadLook& k) {
  MeshBuilder b;
  // Each builder starts from its own seed base (11, 31 and 71), so a change in the number of draws
  // in one mesh leaves the other two as they were.
  Dice d(11 + static_cast<std::uint32_t>(theme));
  const float tile = 2.5f;
  for (float z = 0; z < kStripLength; z += tile)
    for (float x = 0; x < kStripWidth; x += tile)
      Flat(b, x + tile / 2, z + tile / 2, tile, tile, 0, Shade(k.verge, d.Range(0.85f, 1.1f)));
  // Six columns, each a third of kRoadHalf wide, cover the road from edge to edge. The 0.01 taken
  // off the limit stops rounding in x from adding a seventh.
  for (float z = 0; z < kStripLength; z += tile)
    for (float x = kCentre - kRoadHalf; x < kCentre + kRoadHalf - 0.01f; x += kRoadHalf / 3)
      Flat(b, x + kRoadHalf / 6, z + tile / 2, kRoadHalf / 3, tile, 0.004f,
           Shade(k.road, d.Range(0.92f, 1.06f)));

  // The base height for markings, above the road surface at 0.004.
  const float y = 0.01f;
  if (theme == 0) {
    // Wheel ruts, potholes, stones.
    for (float side : {-1.3f, 1.3f})
      for (float z = 0; z < kStripLength; z += tile)
        Flat(b, kCentre + side + d.Range(-0.08f, 0.08f), z + tile / 2, 0.55f, tile, y,
             Shade(k.mark, d.Range(0.9f, 1.05f)));
    // Centres stay 1 from the strip's ends and a patch is at most 0.8 long, so none sticks out
    // over the next strip.
    for (int i = 0; i < 9; ++i)
      Flat(b, kCentre + d.Range(-3.5f, 3.5f), d.Range(1, kStripLength - 1), d.Range(0.4f, 0.9f),
           d.Range(0.4f, 0.8f), y + 0.002f, Shade(k.mark, 0.6f));
    for (int i = 0; i < 20; ++i)
      b.Sphere({kCentre + d.Range(-4.0f, 4.0f), 0, d.Range(0, kStripLength)}, d.Range(0.05f, 0.12f),
               Shade(k.mark, d.Range(0.7f, 1.2f)), 2, 5, {1, 0.5f, 1});
  } else if (theme == 1) {
    // Dashed centre line, worn edge lines, cracks and manholes.
    for (float z = 1; z < kStripLength; z += 5) Flat(b, kCentre, z + 1.25f, 0.15f, 2.5f, y, k.mark);
    // Each edge piece has a 15% chance of being left out, and the others cover 95% of their tile,
    // which gives the line its worn breaks.
    for (float side : {-1.0f, 1.0f})
      for (float z = 0; z < kStripLength; z += tile)
        if (!d.Chance(0.15f))
          Flat(b, kCentre + side * (kLaneHalfWidth - 0.25f), z + tile / 2, 0.12f, tile * 0.95f, y,
               Shade(k.accent, d.Range(0.7f, 1.0f)));
    for (int i = 0; i < 14; ++i) {
      // One draw sets both sides of the crack: 0.05 by 1.4 along the road, or 1.2 by 0.05 across
      // it.
      const bool along = d.Chance(0.5f);
      Flat(b, kCentre + d.Range(-4.0f, 4.0f), d.Range(1, kStripLength - 1), along ? 0.05f : 1.2f,
           along ? 1.4f : 0.05f, y, Shade(k.road, 0.45f));
    }
    // The lids rise to 0.015, just above the cracks and lines at 0.01.
    for (float z : {12.0f, 37.0f})
      b.Cylinder({kCentre + 1.8f, 0, z}, {kCentre + 1.8f, 0.015f, z}, 0.38f,
                 Rgb(0.12f, 0.12f, 0.13f), 10);
  } else {
    // Slab joints, hazard edges, green puddles.
    for (float z = 3.125f; z < kStripLength; z += 3.125f)
      Flat(b, kCentre, z, kRoadHalf * 2, 0.06f, y, k.mark);
    Flat(b, kCentre, kStripLength / 2, 0.06f, kStripLength, y, k.mark);
    // One-unit pieces alternate by the parity of z: z = 0 takes the wall trim colour, z = 1 the
    // accent, z = 2 the trim again.
    for (float side : {-1.0f, 1.0f})
      for (float z = 0; z < kStripLength; z += 1)
        Flat(b, kCentre + side * (kLaneHalfWidth - 0.2f), z + 0.5f, 0.3f, 1, y,
             (static_cast<int>(z) % 2) ? k.accent : k.wallTrim);
    // Each puddle is a dark patch with a smaller bright one 0.002 above it, so the dark shows as a
    // rim. At size 1 the rim is 1.3 by 1 and the bright part 1 by 0.7.
    for (int i = 0; i < 6; ++i) {
      const float x = kCentre + d.Range(-3.5f, 3.5f), z = d.Range(2, kStripLength - 2);
      const float size = d.Range(0.6f, 1.3f);
      Flat(b, x, z, size * 1.3f, size, y + 0.002f, Shade(k.mark, 0.7f));
      Flat(b, x, z, size, size * 0.7f, y + 0.004f, Rgb(0.45f, 1.0f, 0.2f));
    }
  }
  // Old blood on every road: a dark pool with a few drops around it.
  for (int i = 0; i < 4; ++i) {
    const float x = kCentre + d.Range(-3.5f, 3.5f), z = d.Range(2, kStripLength - 2);
    Flat(b, x, z, d.Range(0.35f, 0.7f), d.Range(0.35f, 0.8f), y + 0.003f,
         Shade(k.blood, d.Range(0.55f, 0.8f)));
    // The drops lie 0.001 above the pool, so one that lands inside it still shows.
    for (int j = 0; j < 3; ++j)
      Flat(b, x + d.Range(-0.6f, 0.6f), z + d.Range(-0.6f, 0.6f), 0.12f, 0.12f, y + 0.004f,
           Shade(k.blood, 0.6f));
  }
  return b.Build("ground_" + std::to_string(theme));
}

// ---- Roadside props, all beyond the walls ----

void DeadTree(MeshBuilder& b, const Place& at, Dice& d, Color bark) {
  const float h = d.Range(2.5f, 4.5f);
  at.Cyl(b, {0, 0, 0}, {0, h, 0}, 0.2f, bark, 6, 0.06f);
  // Gives 3, 4 or 5 branches, as the cast drops the fraction of a draw below 2.99.
  const int branches = 3 + static_cast<int>(d.Range(0, 2.99f));
  for (int i = 0; i < branches; ++i) {
    const float y = h * d.Range(0.45f, 0.9f);
    const float yaw = d.Range(0, 2 * engine::kPi);
    const float rise = d.Range(0.3f, 1.0f);
    const float len = d.Range(0.8f, 1.7f);
    const Vec3 from(0, y, 0);
    // The direction is not normalised, so a steeper branch is also longer: with rise 1 and len 1
    // it measures about 1.41.
    const Vec3 to = from + Vec3(std::cos(yaw), rise, std::sin(yaw)) * len;
    at.Cyl(b, from, to, 0.08f, bark, 5, 0.02f);
    // A twig goes on from the branch's tip, turned a further 0.8 radians and thinner than the
    // branch.
    if (d.Chance(0.6f))
      at.Cyl(b, to, to + Vec3(std::cos(yaw + 0.8f), 0.7f, std::sin(yaw + 0.8f)) * (len * 0.45f),
             0.03f, Shade(bark, 0.9f), 4, 0.01f);
  }
}

// Takes its Place by value because it may tip the car over, and the caller's copy must stay as it
// was. The car is 4 long on its local z axis, with its front at +z.
void WreckedCar(MeshBuilder& b, Place at, Dice& d, Color paint) {
  const Color glass = Rgb(0.12f, 0.14f, 0.18f);
  const Color tyre = Rgb(0.07f, 0.07f, 0.07f);
  const Color rust = Rgb(0.45f, 0.22f, 0.1f);
  // Some lie on their side.
  if (d.Chance(0.25f)) {
    // Multiplying on the right rolls the car about its own length, after the yaw it already has.
    // Its side, 0.9 from the middle, then points down, so raising the origin by 0.9 puts that side
    // on the ground.
    at.turn = at.turn * engine::QuatFromEuler({0, 0, 90});
    at.origin.y += 0.9f;
  }
  at.Box(b, {0, 0.5f, 0}, {1.8f, 0.55f, 4.0f}, paint);
  at.Box(b, {0, 0.98f, -0.2f}, {1.6f, 0.46f, 2.0f}, Shade(paint, 0.88f));
  // The glass is 0.04 wider than the cabin, so it stands 0.02 out of each side instead of sharing
  // a plane with it. The two panes after it sit just beyond the cabin's ends for the same reason.
  at.Box(b, {0, 1.0f, -0.2f}, {1.64f, 0.3f, 1.8f}, glass);
  at.Box(b, {0, 1.0f, 0.81f}, {1.4f, 0.32f, 0.04f}, glass);
  at.Box(b, {0, 1.0f, -1.21f}, {1.4f, 0.3f, 0.04f}, glass);
  at.Box(b, {0, 1.22f, -0.2f}, {1.5f, 0.03f, 1.8f}, Shade(paint, 0.4f));  // burnt roof
  // Rust plates are centred at 0.905, just outside the body's side at 0.9, so they show as patches
  // on it.
  for (int i = 0; i < 3; ++i)
    at.Box(b, {d.Chance(0.5f) ? 0.905f : -0.905f, d.Range(0.35f, 0.65f), d.Range(-1.6f, 1.6f)},
           {0.02f, d.Range(0.15f, 0.3f), d.Range(0.3f, 0.8f)}, rust);
  at.Box(b, {0.6f, 0.6f, 2.01f}, {0.3f, 0.12f, 0.02f}, Rgb(0.8f, 0.8f, 0.7f));
  at.Box(b, {-0.6f, 0.6f, 2.01f}, {0.3f, 0.12f, 0.02f}, Rgb(0.3f, 0.3f, 0.28f));
  // The axle height equals the wheel radius of 0.35, so the wheels of an upright car touch the
  // ground. Each wheel has a 20% chance of being gone.
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.3f, 1.3f})
      if (!d.Chance(0.2f)) at.Cyl(b, {x * 0.78f, 0.35f, z}, {x * 0.98f, 0.35f, z}, 0.35f, tyre, 8);
}

// The local origin is the first post, not the middle: the section runs 4 along local x. The limit
// of 4.01 lets the third post, at x = 4, through despite rounding.
void FenceSection(MeshBuilder& b, const Place& at, Dice& d, Color wood) {
  for (float x = 0; x <= 4.01f; x += 2)
    at.Box(b, {x, 0.6f, 0}, {0.12f, 1.2f, 0.12f}, Shade(wood, 0.8f));
  for (float y : {0.4f, 0.9f})
    if (!d.Chance(0.2f)) at.Box(b, {2, y, 0}, {4.0f, 0.14f, 0.05f}, wood);
  for (float x = 0.3f; x < 4; x += 0.45f)
    if (!d.Chance(0.3f))
      at.Box(b, {x, 0.55f, 0.05f}, {0.14f, d.Range(0.7f, 1.1f), 0.03f},
             Shade(wood, d.Range(0.8f, 1.1f)),
             engine::QuatFromEuler({0, 0, d.Range(-12.0f, 12.0f)}));
}

// The arm and lamp head reach out along local +z, so the caller has to yaw the post until +z faces
// the road. The random lean is applied inside that yaw.
void LampPost(MeshBuilder& b, Place at, Dice& d) {
  const Color metal = Rgb(0.22f, 0.23f, 0.25f);
  at.turn = at.turn * engine::QuatFromEuler({d.Range(-6.0f, 6.0f), 0, d.Range(-10.0f, 10.0f)});
  at.Cyl(b, {0, 0, 0}, {0, 0.3f, 0}, 0.18f, metal, 8);
  at.Cyl(b, {0, 0, 0}, {0, 4.3f, 0}, 0.09f, metal, 8, 0.06f);
  at.Cyl(b, {0, 4.2f, 0}, {0, 4.45f, 1.0f}, 0.05f, metal, 6);
  at.Box(b, {0, 4.42f, 1.15f}, {0.32f, 0.12f, 0.55f}, metal);
  at.Box(b, {0, 4.35f, 1.15f}, {0.26f, 0.03f, 0.45f},
         d.Chance(0.7f) ? Rgb(1.0f, 0.9f, 0.55f) : Rgb(0.3f, 0.3f, 0.28f));
}

// Place is by value because tipping changes it; the second drum the caller sets beside this one
// starts from the untouched original.
void Drum(MeshBuilder& b, Place at, Dice& d, Color paint, Color ooze) {
  if (d.Chance(0.35f)) {
    // Tipped over, leaking.
    at.turn = at.turn * engine::QuatFromEuler({90, 0, 0});
    // Lifts the lying drum by its radius. The puddle goes straight to the builder so that it stays
    // level: its height is 0.3 - 0.29 = 0.01, and its centre lies 1.1 along the drum's axis, 0.2
    // past the lid.
    at.origin.y += 0.3f;
    b.Quad(at.origin + Vec3(0, -0.29f, 0) + at.turn * Vec3(0, 1.1f, 0), {1.4f, 1.4f}, {0, 1, 0},
           ooze);
  }
  at.Cyl(b, {0, 0, 0}, {0, 0.9f, 0}, 0.3f, paint, 10);
  for (float y : {0.25f, 0.65f})
    at.Cyl(b, {0, y, 0}, {0, y + 0.05f, 0}, 0.315f, Shade(paint, 0.5f), 10);
  at.Cyl(b, {0, 0.9f, 0}, {0, 0.905f, 0}, 0.22f, ooze, 10);
}

void Tyres(MeshBuilder& b, const Place& at, Dice& d) {
  // Stacks 2 to 4 tyres, each 0.22 thick on a pitch of 0.24, so a thin gap separates them.
  const int n = 2 + static_cast<int>(d.Range(0, 2.99f));
  for (int i = 0; i < n; ++i) {
    const float y = 0.24f * static_cast<float>(i);
    const Vec3 off(d.Range(-0.08f, 0.08f), y, d.Range(-0.08f, 0.08f));
    at.Cyl(b, off, off + Vec3(0, 0.22f, 0), 0.42f, Rgb(0.07f, 0.07f, 0.07f), 10);
  }
}

// The stones are centred on the ground, so their lower halves are buried and they look settled.
void Rubble(MeshBuilder& b, const Place& at, Dice& d, Color stone) {
  for (int i = 0; i < 5; ++i)
    at.Ball(b, {d.Range(-0.8f, 0.8f), 0, d.Range(-0.8f, 0.8f)}, d.Range(0.15f, 0.4f),
            Shade(stone, d.Range(0.75f, 1.1f)), {1, 0.6f, 1});
}

void Crates(MeshBuilder& b, const Place& at, Dice& d, Color wood) {
  at.Box(b, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, wood);
  at.Box(b, {0, 0.4f, 0}, {0.84f, 0.1f, 0.84f}, Shade(wood, 0.7f));
  // The upper crate is 0.6 high and centred at 1.1, so its underside rests at 0.8, the top of the
  // lower one.
  if (d.Chance(0.6f))
    at.Box(b, {0.1f, 1.1f, 0.05f}, {0.6f, 0.6f, 0.6f}, Shade(wood, 1.1f),
           Yaw(d.Range(-30.0f, 30.0f)));
}

// Walks down each side of the road in steps of 4.5 to 8, picks a prop from one roll, then adjusts
// its gap and yaw for its kind before drawing it. All props of a theme end up in a single mesh.
engine::MeshRef BuildRoadside(int theme, const RoadLook& k) {
  MeshBuilder b;
  Dice d(71 + static_cast<std::uint32_t>(theme));
  const Color bark = theme == 2 ? Rgb(0.2f, 0.22f, 0.14f) : Rgb(0.2f, 0.14f, 0.1f);
  const Color carPaints[] = {Rgb(0.45f, 0.12f, 0.1f), Rgb(0.25f, 0.32f, 0.4f),
                             Rgb(0.6f, 0.58f, 0.5f), Rgb(0.3f, 0.36f, 0.22f)};
  const Color ooze = Rgb(0.45f, 1.0f, 0.2f);
  for (float side : {-1.0f, 1.0f}) {
    for (float z = d.Range(1, 4); z < kStripLength - 1; z += d.Range(4.5f, 8.0f)) {
      // One roll is compared with rising limits, so each kind's share is the difference between
      // neighbours. A roll of 0.7 gives a fence in theme 0, tyres in theme 1 and a tree in theme
      // 2.
      const float roll = d.Next();
      Place at;
      at.turn = Yaw(d.Range(0, 360));
      float gap = d.Range(2.2f, 9.0f);
      // What stands here, by theme: trees and wrecks, lamps and wrecks, drums and wrecks.
      enum { kTree, kCar, kFence, kLamp, kDrum, kTyres, kRubble, kCrates } prop;
      if (theme == 0) {
        prop = roll < 0.35f   ? kTree
               : roll < 0.55f ? kCar
               : roll < 0.8f  ? kFence
               : roll < 0.9f  ? kRubble
                              : kCrates;
      } else if (theme == 1) {
        prop = roll < 0.3f    ? kLamp
               : roll < 0.6f  ? kCar
               : roll < 0.75f ? kTyres
               : roll < 0.9f  ? kRubble
                              : kCrates;
      } else {
        prop = roll < 0.35f   ? kDrum
               : roll < 0.55f ? kCar
               : roll < 0.75f ? kTree
               : roll < 0.88f ? kTyres
                              : kRubble;
      }
      // A car's origin is its middle, so it needs a wider gap. Turned 35 degrees at most, its body
      // reaches about 1.9 sideways (0.9 cos 35 + 2 sin 35), which 3.2 keeps clear of the wall. The
      // extra half turn lets it face either way.
      if (prop == kCar) {
        gap = std::max(gap, 3.2f);
        at.turn = Yaw(d.Range(-35.0f, 35.0f) + (d.Chance(0.5f) ? 180.0f : 0.0f));
      }
      if (prop == kLamp) {
        // Close to the wall, leaning over the road.
        gap = 1.4f;
        // A yaw of 90 turns local +z, where the lamp's arm points, to +x, which is towards the
        // road from the left side; the right side needs the opposite.
        at.turn = Yaw(side < 0 ? 90.0f : -90.0f);
      }
      // Runs the fence roughly along the road. At 70 degrees its far end drifts 4 cos 70, about
      // 1.4, sideways, less than the smallest gap of 2.2, so it can't reach the wall.
      if (prop == kFence) at.turn = Yaw(d.Range(70.0f, 110.0f));
      // The gap counts from the wall's outer face. BuildStrip centres a wall one thickness beyond
      // the lane edge, and half a thickness more is its far side: for 0.4 that is 0.6, so a lamp
      // with gap 1.4 stands 2.0 from the lane.
      at.origin = Vec3(kCentre + side * (kLaneHalfWidth + k.wallThickness * 1.5f + gap), 0, z);
      switch (prop) {
        case kTree:
          DeadTree(b, at, d, bark);
          break;
        case kCar:
          // The cast gives 0 to 3, matching the four paints; a longer list needs a higher limit.
          WreckedCar(b, at, d, carPaints[static_cast<int>(d.Range(0, 3.99f))]);
          break;
        case kFence:
          FenceSection(b, at, d, k.wall);
          break;
        case kLamp:
          LampPost(b, at, d);
          break;
        case kDrum:
          Drum(b, at, d, d.Chance(0.5f) ? k.accent : Rgb(0.25f, 0.4f, 0.2f), ooze);
          if (d.Chance(0.5f)) {
            Place next = at;
            next.origin += Vec3(0.7f, 0, 0.3f);
            Drum(b, next, d, Rgb(0.4f, 0.3f, 0.2f), ooze);
          }
          break;
        case kTyres:
          Tyres(b, at, d);
          break;
        case kRubble:
          Rubble(b, at, d, Shade(k.verge, 0.9f));
          break;
        case kCrates:
          Crates(b, at, d, Rgb(0.5f, 0.38f, 0.22f));
          break;
      }
    }
  }
  return b.Build("roadside_" + std::to_string(theme));
}

// ---- Walls: unit models, scaled to (thickness, height, strip length) ----

// Boxes given in world units inside the wall, written in the wall's unit space.
struct WallSpace {
  // Must equal the localScale BuildStrip gives the wall object, which multiplies the division
  // below back out: a 0.4 thick box in a 0.4 thick wall is stored as 1 and drawn as 0.4. Boxes
  // take no rotation, since uneven scaling would skew a turned one.
  Vec3 scale;
  void Box(MeshBuilder& b, Vec3 centre, Vec3 size, Color c) const {
    b.Box(centre / scale, size / scale, c);
  }
};

// Everything is centred on the origin: y runs from -h/2 to h/2 and z from -len/2 to len/2.
// BuildStrip therefore places the wall object at half its height and half the strip's length.
engine::MeshRef BuildWall(int theme, const RoadLook& k) {
  MeshBuilder b;
  Dice d(31 + static_cast<std::uint32_t>(theme));
  const float t = k.wallThickness, h = k.wallHeight, len = kStripLength;
  const WallSpace w{Vec3(t, h, len)};
  const float z0 = -len / 2;
  if (theme == 0) {
    // Wooden fence: posts, three boards per bay, a few boards gone.
    for (float z = 0; z <= len; z += 2.5f) w.Box(b, {0, 0, z0 + z}, {t, h, 0.14f}, k.wallTrim);
    // Each board is 2.4 long in a bay of 2.5, and the 0.05 left at each end is covered by the 0.14
    // wide posts. The 0.01 off the limit prevents an extra bay past the end.
    for (float z = 0; z < len - 0.01f; z += 2.5f)
      for (float y : {-0.3f, 0.0f, 0.3f})
        if (!d.Chance(0.08f))
          w.Box(b, {0, y * h, z0 + z + 1.25f}, {t * 0.55f, 0.2f, 2.4f},
                Shade(k.wall, d.Range(0.8f, 1.15f)));
  } else if (theme == 1) {
    // Brick wall with a concrete cap, pillars, mortar courses and old posters.
    w.Box(b, {0, -0.04f, 0}, {t, h - 0.08f, len}, k.wall);
    // The cap fills the 0.08 left above the bricks: at height 1 the bricks end at 0.42 and the cap
    // runs from there to 0.5.
    w.Box(b, {0, h / 2 - 0.04f, 0}, {t + 0.06f, 0.08f, len}, k.wallTrim);
    // The courses stand 0.006 out of each face, and the posters below stand 0.01 out, so a poster
    // covers the mortar lines behind it.
    for (float y : {-0.25f, 0.0f, 0.25f})
      w.Box(b, {0, y * h, 0}, {t + 0.012f, 0.02f, len}, k.wallTrim);
    for (float z = 2.5f; z < len; z += 5)
      w.Box(b, {0, 0, z0 + z}, {t + 0.1f, h, 0.45f}, Shade(k.wall, 0.8f));
    for (int i = 0; i < 4; ++i)
      w.Box(b, {0, d.Range(-0.15f, 0.1f), z0 + d.Range(2, len - 2)},
            {t + 0.02f, d.Range(0.25f, 0.4f), d.Range(0.5f, 1.0f)},
            d.Chance(0.5f) ? k.wallAccent : Rgb(0.8f, 0.75f, 0.6f));
  } else {
    // Concrete road barriers with hazard bands.
    for (float z = 0; z < len - 0.01f; z += 3.125f) {
      // The middle of a bay. Barriers are 3 long in bays of 3.125, which leaves a gap of 0.125
      // between neighbours.
      const float zc = z0 + z + 1.5625f;
      w.Box(b, {0, -0.3f * h, zc}, {t, 0.4f * h, 3.0f}, k.wall);
      w.Box(b, {0, 0.2f * h, zc}, {t * 0.6f, 0.6f * h, 3.0f}, Shade(k.wall, 0.95f));
      // Eight bands of 0.375 add up to the barrier's 3.0; the first is centred half a band,
      // 0.1875, in from its end.
      for (int i = 0; i < 8; ++i)
        w.Box(b, {0, 0.3f * h, zc - 1.5f + 0.1875f + 0.375f * static_cast<float>(i)},
              {t * 0.6f + 0.012f, 0.2f * h, 0.375f}, (i % 2) ? k.wallAccent : k.wallTrim);
    }
  }
  return b.Build("wall_" + std::to_string(theme));
}

// ---- Strip template ----

struct StripAssets {
  // The look is set when the template is made; the meshes stay null until the first strip is
  // built.
  RoadLook look;
  engine::MeshRef ground, roadside, wall;
};

void BuildStrip(GameObject& root, int theme, StripAssets& a) {
  // The three meshes are made together, so testing the ground stands for all of them. Later strips
  // of the theme reuse them.
  if (!a.ground) {
    a.ground = BuildGround(theme, a.look);
    a.roadside = BuildRoadside(theme, a.look);
    a.wall = BuildWall(theme, a.look);
  }
  engine::Scene& scene = root.scene();
  root.layer = engine::NameToLayer("Environment");
  root.AddComponent<engine::Terrain>().size = Vec3(kStripWidth, 10, kStripLength);
  scene.CreateObject("Ground", &root.transform()).AddComponent<engine::MeshRenderer>().mesh =
      a.ground;
  scene.CreateObject("Roadside", &root.transform()).AddComponent<engine::MeshRenderer>().mesh =
      a.roadside;
  auto wall = [&](const char* name, float side) -> GameObject& {
    GameObject& o = scene.CreateObject(name, &root.transform());
    // The same three numbers as the scale in BuildWall, whose unit-space mesh comes out at the
    // right size only under this scale.
    const Vec3 scale(a.look.wallThickness, a.look.wallHeight, kStripLength);
    o.transform().localScale = scale;
    // Where the strip will put it when it first runs, for the lane it was made for.
    o.transform().localPosition =
        Vec3(kCentre + side * (scale.x + kLaneHalfWidth), scale.y / 2, kStripLength / 2);
    o.AddComponent<engine::MeshRenderer>().mesh = a.wall;
    return o;
  };
  GameObject& left = wall("LeftWall", -1);
  GameObject& right = wall("RightWall", 1);
  // The strip component gets references to both walls, so they have to exist before this point.
  auto& strip = root.AddComponent<horde::SingleTerrain>();
  strip.leftWall = left.ref();
  strip.rightWall = right.ref();
}

// ---- Small behaviours of the props ----

// Keeps a thrown grenade from sinking into the road: it stops where it lands.
class RestOnGround : public engine::Component {
 public:
  // Equals half the height of the grenade's body in BuildGrenade, 0.08 * 1.25 = 0.1, so an upright
  // grenade touches the road.
  float restHeight = 0.1f;
  void FixedUpdate() override {
    auto* body = GetComponent<engine::Rigidbody>();
    // A kinematic body has already landed, as the end of this method sets that flag, so the later
    // steps do nothing.
    if (!body || body->isKinematic) return;
    engine::Transform& t = transform();
    if (t.childCount() > 0) {
      // Tumbles while it flies.
      engine::Transform& model = t.GetChild(0);
      model.localRotation = engine::QuatFromEuler({9, 0, 4}) * model.localRotation;
    }
    Vec3 p = t.position();
    // The upward check lets a grenade that starts low but is still rising fly on; it stops only
    // once it is level or falling at or below restHeight.
    if (p.y > restHeight || body->velocity.y > 0) return;
    p.y = restHeight;
    t.setPosition(p);
    body->velocity = Vec3(0);
    body->isKinematic = true;
  }
};

// Turns and bobs a pickup so it catches the eye on the road.
class Hover : public engine::Component {
 public:
  // Both values are worked out from the clock rather than added up, so they never drift and all
  // pickups move in step. At time 4 the angle is 360, a full turn, and the height swings between
  // 0.04 and 0.20. It overwrites the local pose, so it belongs on a child, not on the placed root.
  void Update() override {
    const float s = static_cast<float>(engine().time().time);
    transform().localRotation = Yaw(s * 90);
    transform().localPosition.y = 0.12f + 0.08f * std::sin(s * 3);
  }
};

engine::MeshRef BuildFinishArch() {
  MeshBuilder b;
  const float post = kLaneHalfWidth + 0.9f;
  const Color red = Rgb(0.8f, 0.12f, 0.1f), white = Rgb(0.95f, 0.95f, 0.92f);
  const Color black = Rgb(0.06f, 0.06f, 0.06f);
  for (float side : {-1.0f, 1.0f}) {
    // Eleven rings of 0.4 make a post 4.4 high, red at both ends; the flagpole continues from
    // there.
    for (int i = 0; i < 11; ++i) {
      const float y = 0.4f * static_cast<float>(i);
      b.Cylinder({side * post, y, 0}, {side * post, y + 0.4f, 0}, 0.16f, (i % 2) ? white : red, 8);
    }
    b.Cylinder({side * post, 4.4f, 0}, {side * post, 5.2f, 0}, 0.03f, white, 5);
    b.Box({side * post + side * 0.25f, 5.02f, 0}, {0.5f, 0.3f, 0.02f}, red);
  }
  // Chequered banner seen from both sides.
  const float width = post * 2;
  b.Box({0, 4.0f, 0}, {width, 0.9f, 0.12f}, white);
  // Rounds down to whole columns, then widens the squares to fill the banner exactly: a width of
  // 10 gives 22 columns of about 0.4545.
  const int columns = static_cast<int>(width / 0.45f);
  const float square = width / static_cast<float>(columns);
  // Only the black squares are drawn, over the white board. They are 0.14 deep against its 0.12,
  // so they show on both faces.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < columns; ++col)
      if ((row + col) % 2 == 0)
        b.Box({-post + square * (static_cast<float>(col) + 0.5f),
               3.78f + 0.45f * static_cast<float>(row), 0},
              {square, 0.45f, 0.14f}, black);
  b.Box({0, 4.5f, 0}, {width + 0.4f, 0.12f, 0.2f}, red);
  // The line itself across the road.
  const int cells = static_cast<int>(kLaneHalfWidth * 2 / 0.5f);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < cells; ++col)
      b.Quad({-kLaneHalfWidth + 0.25f + 0.5f * static_cast<float>(col), 0.02f,
              -0.25f + 0.5f * static_cast<float>(row)},
             {0.5f, 0.5f}, {0, 1, 0}, (row + col) % 2 ? white : black);
  return b.Build("finish_line");
}

engine::MeshRef BuildAmmoCrate() {
  MeshBuilder b;
  const Color olive = Rgb(0.32f, 0.38f, 0.2f), dark = Rgb(0.16f, 0.18f, 0.1f);
  const Color brass = Rgb(0.85f, 0.66f, 0.26f), copper = Rgb(0.72f, 0.4f, 0.2f);
  b.Box({0, 0.25f, 0}, {0.9f, 0.5f, 0.6f}, olive);
  b.Box({0, 0.49f, 0}, {0.94f, 0.04f, 0.64f}, dark);
  for (float z : {-0.2f, 0.2f}) b.Box({0, 0.25f, z}, {0.93f, 0.52f, 0.06f}, dark);
  b.Box({0, 0.3f, 0.301f}, {0.5f, 0.12f, 0.01f}, Rgb(0.95f, 0.8f, 0.15f));
  b.Box({0, 0.3f, -0.301f}, {0.5f, 0.12f, 0.01f}, Rgb(0.95f, 0.8f, 0.15f));
  for (float x : {-0.48f, 0.48f}) b.Box({x, 0.32f, 0}, {0.05f, 0.06f, 0.22f}, dark);
  // Five by three cartridges stand on the crate: a brass case up to 0.66, then a copper tip
  // narrowing to 0.74.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) {
      const Vec3 base(-0.32f + 0.16f * static_cast<float>(i), 0.5f,
                      -0.15f + 0.15f * static_cast<float>(j));
      b.Cylinder(base, base + Vec3(0, 0.16f, 0), 0.035f, brass, 6);
      b.Cylinder(base + Vec3(0, 0.16f, 0), base + Vec3(0, 0.24f, 0), 0.035f, copper, 6, 0.008f);
    }
  return b.Build("ammo_pack");
}

engine::MeshRef BuildGrenade() {
  MeshBuilder b;
  const Color body = Rgb(0.28f, 0.34f, 0.18f), metal = Rgb(0.55f, 0.56f, 0.58f);
  // Centred on the origin so that the tumbling in RestOnGround turns it about its middle.
  b.Sphere({0, 0, 0}, 0.08f, body, 4, 8, {1, 1.25f, 1});
  for (float y : {-0.04f, 0.0f, 0.04f})
    b.Cylinder({0, y - 0.004f, 0}, {0, y + 0.004f, 0}, 0.081f, Shade(body, 0.7f), 8);
  b.Cylinder({0, 0.09f, 0}, {0, 0.13f, 0}, 0.025f, metal, 6);
  b.Box({0.035f, 0.07f, 0}, {0.02f, 0.12f, 0.025f}, metal);
  b.Cylinder({-0.03f, 0.12f, -0.006f}, {-0.03f, 0.12f, 0.006f}, 0.02f, metal, 8);
  return b.Build("grenade");
}

// Only stores the name and the build function. Nothing is created until the function is called
// with a root object.
engine::TemplateRef Make(std::string name, std::function<void(GameObject&)> build) {
  return std::make_shared<const engine::Template>(
      engine::Template{std::move(name), std::move(build)});
}

GameObject& MeshChild(GameObject& root, const char* name, const engine::MeshRef& mesh) {
  GameObject& o = root.scene().CreateObject(name, &root.transform());
  o.AddComponent<engine::MeshRenderer>().mesh = mesh;
  return o;
}

// A particle effect that bursts as soon as it exists.
void Burst(GameObject& on, engine::ParticleSettings settings) {
  // The settings are this function's own copy, so the flag holds whatever the caller passed.
  settings.playOnAwake = true;
  on.AddComponent<engine::ParticleSystem>().settings = settings;
}

void RemoveAfter(GameObject& root, float seconds) {
  auto& remover = root.AddComponent<horde::AutoDestroyer>();
  remover.isDestroyWithTime = true;
  remover.autoDestroyTime = seconds;
}

}  // namespace

const std::vector<std::string>& RoadThemes() {
  // These names must match the ones ThemeIndex tests for; RegisterRoadTemplates makes one strip
  // template for each.
  static const std::vector<std::string> themes = {"dusk", "night", "toxic"};
  return themes;
}

engine::TemplateRef GroundStripTemplate(const std::string& theme) {
  static std::map<std::string, engine::TemplateRef> made;
  // Looks the name up or adds an empty slot. A name outside RoadThemes gets its own template, with
  // the dusk look.
  engine::TemplateRef& slot = made[theme];
  if (!slot) {
    const int index = ThemeIndex(theme);
    // The build function holds a share of the assets, so they live as long as the template does
    // and the meshes made by the first strip serve the rest.
    auto assets = std::make_shared<StripAssets>();
    assets->look = LookOf(index);
    slot = Make("ground_strip_" + theme,
                [index, assets](GameObject& root) { BuildStrip(root, index, *assets); });
  }
  return slot;
}

engine::TemplateRef FinishLineTemplate() {
  static const engine::TemplateRef t = Make("finish_line", [](GameObject& root) {
    static const engine::MeshRef arch = BuildFinishArch();
    root.tag = "FinishLine";
    auto& gate = root.AddComponent<engine::BoxCollider>();
    gate.isTrigger = true;
    // Half a gate is the lane half-width plus 1.5, wider than the posts at plus 0.9, and it
    // reaches from the ground to 6, so crossing anywhere between the posts touches it.
    gate.size = Vec3(2 * (kLaneHalfWidth + 1.5f), 6, 1);
    gate.center = Vec3(0, 3, 0);
    MeshChild(root, "Arch", arch);
  });
  return t;
}

engine::TemplateRef AmmoPackTemplate() {
  static const engine::TemplateRef t = Make("ammo_pack", [](GameObject& root) {
    static const engine::MeshRef crate = BuildAmmoCrate();
    root.tag = "Ammo";
    auto& volume = root.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = Vec3(1.2f, 1.2f, 1.2f);
    volume.center = Vec3(0, 0.6f, 0);
    // The component is present but its timer is off, so a pack doesn't vanish by time.
    root.AddComponent<horde::AutoDestroyer>().isDestroyWithTime = false;
    // Hover moves the crate child only; the trigger volume on the root stays still.
    MeshChild(root, "Crate", crate).AddComponent<Hover>();
  });
  return t;
}

engine::TemplateRef GrenadeTemplate() {
  static const engine::TemplateRef t = Make("grenade", [](GameObject& root) {
    static const engine::MeshRef model = BuildGrenade();
    // The model has to be the first child, because RestOnGround turns child 0.
    MeshChild(root, "Model", model);
    root.AddComponent<engine::Rigidbody>();
    root.AddComponent<RestOnGround>();
    RemoveAfter(root, 3);
  });
  return t;
}

engine::TemplateRef BloodSplashTemplate() {
  static const engine::TemplateRef t = Make("blood_splash", [](GameObject& root) {
    // Away from the gun, which is always down the road towards -z.
    Burst(root, {.burstCount = 18,
                 .lifetime = 0.55f,
                 .speedMin = 1.5f,
                 .speedMax = 3.5f,
                 .sizeStart = 0.09f,
                 .sizeEnd = 0.03f,
                 .colorStart = Color(0.55f, 0.02f, 0.02f, 1),
                 .colorEnd = Color(0.3f, 0, 0, 0),
                 .direction = Vec3(0, 0.6f, 1),
                 .spreadDegrees = 50,
                 .gravity = 9,
                 .additive = false});
    // Longer than the particles' lifetime of 0.55, so the splash has finished before its object
    // goes.
    RemoveAfter(root, 1);
  });
  return t;
}

engine::TemplateRef ExplosionTemplate() {
  static const engine::TemplateRef t = Make("explosion", [](GameObject& root) {
    // The fireball sits on the root, while smoke and debris get child objects, since each Burst
    // adds its own particle system.
    Burst(root, {.burstCount = 70,
                 .lifetime = 0.7f,
                 .speedMin = 3,
                 .speedMax = 9,
                 .sizeStart = 0.7f,
                 .sizeEnd = 0.15f,
                 .colorStart = Color(1, 0.85f, 0.3f, 1),
                 .colorEnd = Color(0.9f, 0.2f, 0.05f, 0),
                 .spreadDegrees = 90,
                 .gravity = 2,
                 .additive = true});
    // Smoke rises and spreads; debris falls back.
    Burst(root.scene().CreateObject("Smoke", &root.transform()),
          {.burstCount = 30,
           .lifetime = 1.6f,
           .speedMin = 1,
           .speedMax = 3,
           .sizeStart = 0.8f,
           .sizeEnd = 1.8f,
           .colorStart = Color(0.25f, 0.22f, 0.2f, 0.8f),
           .colorEnd = Color(0.15f, 0.15f, 0.15f, 0),
           .spreadDegrees = 60,
           .gravity = -1,
           .additive = false});
    // Debris shrinks but keeps full alpha to the end, unlike the fireball and smoke, which fade to
    // 0.
    Burst(root.scene().CreateObject("Debris", &root.transform()),
          {.burstCount = 25,
           .lifetime = 1.0f,
           .speedMin = 4,
           .speedMax = 8,
           .sizeStart = 0.12f,
           .sizeEnd = 0.08f,
           .colorStart = Color(0.15f, 0.12f, 0.1f, 1),
           .colorEnd = Color(0.1f, 0.1f, 0.1f, 1),
           .spreadDegrees = 70,
           .gravity = 9.8f,
           .additive = false});
    // Set by the slowest part, the smoke with a lifetime of 1.6; raising that beyond 2.5 would cut
    // it off.
    RemoveAfter(root, 2.5f);
  });
  return t;
}

// Every call returns a pointer to one shared, constant asset, so users of it can be compared or
// grouped by that pointer.
engine::Material SpriteFogMaterial() {
  static const engine::Material m = std::make_shared<const engine::MaterialAsset>(
      engine::MaterialAsset{"sprite_fog", true, true, false});
  return m;
}

// Asks for each template but builds no mesh; that waits for the first copy. The registered names
// repeat those given to Make, so a renamed template has to change in both places.
void RegisterRoadTemplates() {
  for (const std::string& theme : RoadThemes())
    RegisterTemplate("ground_strip_" + theme, GroundStripTemplate(theme));
  RegisterTemplate("finish_line", FinishLineTemplate());
  RegisterTemplate("ammo_pack", AmmoPackTemplate());
  RegisterTemplate("grenade", GrenadeTemplate());
  RegisterTemplate("blood_splash", BloodSplashTemplate());
  RegisterTemplate("explosion", ExplosionTemplate());
}

}  // namespace content
