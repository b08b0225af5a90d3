/*
 * Builds the guns from code: a style name selects a mesh and a set of tuning values, and those
 * values shape the recoil animation and the muzzle flash. ContentOf makes the mesh and controller
 * on first request and caches them, so copies of a style share both. The animation states are
 * plain functions of time that overwrite the Model child's local transform, while the root keeps
 * the gun's place under its holder. On each copy, WeaponStance remembers the last looping state
 * and plays it again once a one-shot has finished.
 */
#include "content/models/weapon_models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "content/audio/sounds.h"
#include "content/models/catalogue_content.h"
#include "content/models/mesh_builder.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "player/WeaponAnimation.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// What differs between the guns besides their shape.
struct Feel {
  float fireLength;  // seconds of the recoil clip
  float recoil;      // how far the kick goes, 1 for a rifle
  Vec3 muzzle;       // the barrel's tip in the model's space
  Color flashStart;  // muzzle flash colours
  Color flashEnd;
  int flashCount;     // particles per shot
  float flashSpread;  // degrees
};

// Where the gun sits relative to its holder under the camera, and how far it is turned in.
const Vec3 kInFromTheHolder(-0.09f, 0.02f, 0.08f);
// Degrees about the vertical axis. Negative turns the barrel left, because the holder sits to the
// right of the view's centre.
constexpr float kTurnIn = -6;

const Color kGunmetal(0.3f, 0.31f, 0.34f, 1);
const Color kBlack(0.15f, 0.15f, 0.17f, 1);
const Color kSteel(0.45f, 0.47f, 0.5f, 1);
const Color kWood(0.45f, 0.27f, 0.13f, 1);
const Color kOlive(0.33f, 0.37f, 0.2f, 1);
const Color kFire(1, 0.85f, 0.4f, 1);
const Color kFireEnd(1, 0.35f, 0.08f, 0);

Quat Pitch(float degrees) { return engine::QuatFromEuler(Vec3(degrees, 0, 0)); }

// Every shape starts at the hand: the grip hangs below the origin, the barrel runs along +z.
MeshBuilder PistolShape(Feel& feel) {
  MeshBuilder m;
  m.Box({0, 0.03f, 0.06f}, {0.036f, 0.036f, 0.17f}, kGunmetal)
      .Box({0, 0.005f, 0.05f}, {0.032f, 0.022f, 0.14f}, kBlack)
      .Box({0, -0.045f, -0.005f}, {0.03f, 0.09f, 0.045f}, kBlack, Pitch(-14))
      .Box({0, -0.018f, 0.035f}, {0.008f, 0.02f, 0.03f}, kSteel)
      .Cylinder({0, 0.03f, 0.14f}, {0, 0.03f, 0.155f}, 0.009f, kSteel, 8)
      .Box({0, 0.052f, 0.13f}, {0.006f, 0.01f, 0.008f}, kSteel);
  // Values follow the field order of Feel. The muzzle is typed by hand, not derived from the mesh:
  // here it lies 0.005 past the barrel's end at z 0.155, so the flash starts clear of the metal.
  // Move it along when a barrel's length or height changes.
  feel = {0.2f, 1.2f, {0, 0.03f, 0.16f}, kFire, kFireEnd, 10, 22};
  return m;
}

MeshBuilder SmgShape(Feel& feel) {
  MeshBuilder m;
  m.Box({0, 0.02f, 0.1f}, {0.05f, 0.06f, 0.22f}, kGunmetal)
      .Cylinder({0, 0.03f, 0.21f}, {0, 0.03f, 0.3f}, 0.012f, kBlack, 8)
      .Box({0, -0.07f, 0.13f}, {0.03f, 0.12f, 0.035f}, kBlack)
      .Box({0, -0.05f, 0.02f}, {0.035f, 0.08f, 0.04f}, kBlack, Pitch(-10))
      .Box({0, 0.015f, -0.07f}, {0.02f, 0.03f, 0.12f}, kSteel)
      .Box({0, 0.06f, 0.08f}, {0.012f, 0.02f, 0.1f}, kBlack);
  feel = {0.12f, 0.7f, {0, 0.03f, 0.305f}, kFire, kFireEnd, 9, 18};
  return m;
}

MeshBuilder RifleShape(Feel& feel) {
  MeshBuilder m;
  m.Box({0, 0.02f, 0.12f}, {0.05f, 0.07f, 0.3f}, kGunmetal)
      .Box({0, 0.03f, 0.33f}, {0.046f, 0.05f, 0.14f}, kOlive)
      .Cylinder({0, 0.035f, 0.27f}, {0, 0.035f, 0.5f}, 0.011f, kBlack, 8)
      .Box({0, -0.075f, 0.17f}, {0.03f, 0.12f, 0.045f}, kBlack, Pitch(16))
      .Box({0, -0.05f, 0.03f}, {0.035f, 0.08f, 0.04f}, kBlack, Pitch(-12))
      .Box({0, 0.0f, -0.11f}, {0.04f, 0.07f, 0.18f}, kOlive)
      .Cylinder({0, 0.09f, 0.05f}, {0, 0.09f, 0.2f}, 0.02f, kBlack, 8)
      .Box({0, 0.065f, 0.12f}, {0.015f, 0.02f, 0.04f}, kBlack);
  feel = {0.13f, 0.9f, {0, 0.035f, 0.505f}, kFire, kFireEnd, 11, 16};
  return m;
}

MeshBuilder ShotgunShape(Feel& feel) {
  MeshBuilder m;
  m.Box({0, 0.02f, 0.05f}, {0.05f, 0.06f, 0.16f}, kGunmetal)
      .Cylinder({-0.013f, 0.035f, 0.1f}, {-0.013f, 0.035f, 0.52f}, 0.012f, kSteel, 8)
      .Cylinder({0.013f, 0.035f, 0.1f}, {0.013f, 0.035f, 0.52f}, 0.012f, kSteel, 8)
      .Box({0, 0.008f, 0.3f}, {0.048f, 0.035f, 0.13f}, kWood)
      .Box({0, -0.045f, 0.0f}, {0.035f, 0.075f, 0.04f}, kWood, Pitch(-14))
      .Box({0, -0.01f, -0.13f}, {0.045f, 0.07f, 0.22f}, kWood, Pitch(-8));
  // The muzzle sits at x 0, between the barrels at -0.013 and 0.013, so a single flash serves
  // both.
  feel = {0.24f, 1.6f, {0, 0.035f, 0.53f}, kFire, kFireEnd, 18, 32};
  return m;
}

MeshBuilder HeavyShape(Feel& feel) {
  MeshBuilder m;
  m.Box({0, 0.02f, 0.06f}, {0.1f, 0.1f, 0.2f}, kGunmetal)
      .Box({0.075f, -0.02f, 0.05f}, {0.06f, 0.08f, 0.1f}, kOlive)
      .Box({0, 0.09f, 0.06f}, {0.02f, 0.04f, 0.1f}, kBlack)
      .Cylinder({0, 0.03f, 0.15f}, {0, 0.03f, 0.2f}, 0.045f, kBlack, 10)
      .Cylinder({0, 0.03f, 0.45f}, {0, 0.03f, 0.47f}, 0.04f, kSteel, 10);
  // Six barrels round the spin axis.
  for (int i = 0; i < 6; ++i) {
    // Steps of 60 degrees: i = 0 puts a barrel at x 0.025 and i = 3 the opposite one at x -0.025.
    // The ring is centred on y 0.03, the height of the hub and the front clamp.
    const float a = static_cast<float>(i) * engine::kPi / 3;
    const Vec3 off(0.025f * std::cos(a), 0.03f + 0.025f * std::sin(a), 0);
    m.Cylinder(off + Vec3(0, 0, 0.2f), off + Vec3(0, 0, 0.5f), 0.008f, kSteel, 6);
  }
  feel = {0.12f, 0.5f, {0, 0.03f, 0.51f}, kFire, kFireEnd, 14, 20};
  return m;
}

MeshBuilder LaserShape(Feel& feel) {
  const Color shell(0.82f, 0.84f, 0.88f, 1);
  const Color glow(0.3f, 0.95f, 1.0f, 1);
  MeshBuilder m;
  m.Box({0, 0.02f, 0.1f}, {0.05f, 0.05f, 0.26f}, shell)
      .Box({0, 0.05f, 0.06f}, {0.012f, 0.03f, 0.16f}, kGunmetal)
      .Box({0, -0.045f, 0.01f}, {0.034f, 0.08f, 0.04f}, kGunmetal, Pitch(-12))
      .Cylinder({0, 0.03f, 0.2f}, {0, 0.03f, 0.36f}, 0.012f, glow, 8);
  // Rings of radius 0.026 stand out round the 0.012 barrel. The last ends at z 0.342, short of the
  // barrel's end at 0.36.
  for (float z : {0.25f, 0.29f, 0.33f})
    m.Cylinder({0, 0.03f, z}, {0, 0.03f, z + 0.012f}, 0.026f, glow, 10);
  m.Box({-0.03f, 0.02f, 0.14f}, {0.01f, 0.03f, 0.08f}, glow)
      .Box({0.03f, 0.02f, 0.14f}, {0.01f, 0.03f, 0.08f}, glow);
  feel = {0.12f, 0.4f, {0, 0.03f, 0.37f}, glow, Color(0.2f, 0.5f, 1, 0), 8, 10};
  return m;
}

// Fills feel as well as returning the shape. The last line takes "pistol" and any name not listed
// above, so a new style needs a branch here as well as an entry in WeaponStyles, or it silently
// looks like a pistol.
MeshBuilder ShapeOf(const std::string& style, Feel& feel) {
  if (style == "smg") return SmgShape(feel);
  if (style == "rifle") return RifleShape(feel);
  if (style == "shotgun") return ShotgunShape(feel);
  if (style == "heavy") return HeavyShape(feel);
  if (style == "laser") return LaserShape(feel);
  return PistolShape(feel);
}

// An S-curve from 0 to 1 that is flat at both ends: 0.25 gives about 0.16 and 0.5 gives 0.5. The
// clamp matters because the curve turns back down past 1; an input of 1.5 would give 0.
float Smooth(float k) {
  k = std::clamp(k, 0.0f, 1.0f);
  return k * k * (3 - 2 * k);
}

// Sets the pose outright instead of adding to it, so the result depends only on the time passed in
// and nothing is left over from the previous state.
void SetPose(GameObject& model, Vec3 position, Vec3 euler) {
  model.transform().localPosition = position;
  model.transform().setLocalEulerAngles(euler);
}

engine::AnimationState State(std::string name, float length, bool loop,
                             std::function<void(GameObject&, float)> pose) {
  engine::AnimationState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.pose = std::move(pose);
  return s;
}

engine::AnimatorControllerRef MakeController(const std::string& style, const Feel& feel) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "weapon_" + style;
  // Has to match a state name added below, and is also the state WeaponStance starts from.
  c->defaultState = "PlayerIdle";
  constexpr float kTwoPi = 2 * engine::kPi;

  // Breathing: a slow rise and fall.
  constexpr float kIdle = 2.4f;
  c->states.push_back(State("PlayerIdle", kIdle, true, [](GameObject& m, float t) {
    // One whole sine per cycle, so the pose at 2.4 s equals the pose at 0 and the loop has no
    // visible seam.
    const float s = std::sin(kTwoPi * t / kIdle);
    SetPose(m, {0, 0.004f * s, 0}, {0.6f * s, 0, 0});
  }));

  // Two strides a cycle: the gun swings to each side and dips on every footfall.
  constexpr float kStride = 0.6f;
  c->states.push_back(State("PlayerRun", kStride, true, [](GameObject& m, float t) {
    // The sway follows sin(p), one swing to each side per cycle. The dip uses its absolute value
    // and so comes twice, at 0.15 s and 0.45 s, when the gun is furthest to either side.
    const float p = kTwoPi * t / kStride;
    SetPose(m, {0.01f * std::sin(p), -0.014f * std::fabs(std::sin(p)), 0},
            {1.5f * std::cos(2 * p), 0, 2 * std::sin(p)});
  }));

  // A sharp kick back and up, then an easy return.
  const float fireLength = feel.fireLength;
  const float recoil = feel.recoil;
  // The closure outlives the Feel passed in, so it captures by value.
  c->states.push_back(State("PlayerFire", fireLength, false, [=](GameObject& m, float t) {
    const float k = t / fireLength;
    // The first fifth of the clip is the kick, the rest the return; both parts give 1 where they
    // meet. With a 0.2 s clip the peak comes at 0.04 s.
    const float kick = k < 0.2f ? Smooth(k / 0.2f) : 1 - Smooth((k - 0.2f) / 0.8f);
    // Recoil scales travel and tilt alike: the shotgun's 1.6 pushes the gun back 0.072 and tips it
    // up 14.4 degrees.
    SetPose(m, {0, 0.006f * kick * recoil, -0.045f * kick * recoil}, {-9 * kick * recoil, 0, 0});
  }));

  // Down out of sight, the magazine swapped with a jolt, back up.
  constexpr float kDown = 0.35f, kSwap = 0.85f, kReload = 1.2f;
  engine::AnimationState reload = State("PlayerReload", kReload, false, [](GameObject& m, float t) {
    // k is how far the gun is lowered. It stays at 1 between the two moves, so the phases join
    // without a jump.
    float k = 1;
    float jolt = 0;
    if (t < kDown) {
      k = Smooth(t / kDown);
    } else if (t < kSwap) {
      // One full sine over the 0.5 s swap: up 0.012 at 0.475 s, down 0.012 at 0.725 s, and zero at
      // both ends.
      jolt = std::sin(kTwoPi * (t - kDown) / (kSwap - kDown)) * 0.012f;
    } else {
      k = 1 - Smooth((t - kSwap) / (kReload - kSwap));
    }
    SetPose(m, {0, -0.12f * k + jolt, -0.02f * k}, {35 * k, 0, 20 * k});
  });
  // Only the reload frees the gun on leaving: a hook on the fire state would also let a shot
  // start with an empty magazine and would end a reload begun before the recoil has finished.
  reload.behaviours.push_back(std::make_shared<horde::WeaponAnimation>());
  c->states.push_back(std::move(reload));

  // The gun drops away to make room for the throwing arm, then comes back.
  constexpr float kAway = 0.25f, kBack = 0.7f, kThrow = 1.0f;
  c->states.push_back(State("PlayerThrowGrenade", kThrow, false, [](GameObject& m, float t) {
    float k = 1;
    if (t < kAway) k = Smooth(t / kAway);
    // From 0.25 s to 0.7 s neither line applies and the gun stays away. At 1 s k is back to 0, so
    // the pose held at the end is the rest pose, as it is after firing and reloading.
    if (t >= kBack) k = 1 - Smooth((t - kBack) / (kThrow - kBack));
    SetPose(m, {0.04f * k, -0.25f * k, 0}, {25 * k, 0, -30 * k});
  }));
  return c;
}

struct StyleContent {
  engine::MeshRef mesh;
  engine::AnimatorControllerRef controller;
  Feel feel;
  // Empty until WeaponTemplate is first asked for this style.
  engine::TemplateRef made;
};

engine::Material WeaponMaterial() {
  // Drawn in the camera's space right in front of the eye: fog would grey it out.
  static const engine::Material material = [] {
    auto m = std::make_shared<engine::MaterialAsset>();
    m->name = "weapon";
    m->fog = false;
    return engine::Material(m);
  }();
  return material;
}

StyleContent& ContentOf(const std::string& style) {
  static std::map<std::string, StyleContent> cache;
  auto it = cache.find(style);
  if (it != cache.end()) return it->second;
  StyleContent c;
  // The shape has to come first: ShapeOf fills c.feel, which MakeController reads on the next
  // line.
  c.mesh = ShapeOf(style, c.feel).Build("weapon_" + style);
  c.controller = MakeController(style, c.feel);
  // Callers keep references and pointers to the entry. A std::map leaves its entries in place when
  // others are added, and nothing here erases one.
  return cache.emplace(style, std::move(c)).first->second;
}

void BuildWeapon(GameObject& root, const std::string& style, const StyleContent& look) {
  engine::Scene& scene = root.scene();
  // In from the holder's corner so that the whole gun shows on a narrow portrait screen, the
  // barrel turned a little towards the middle of the view.
  root.transform().localPosition = kInFromTheHolder;
  root.transform().setLocalEulerAngles(Vec3(0, kTurnIn, 0));
  auto& shot = root.AddComponent<engine::AudioSource>();
  shot.clip = ShotFor(style);

  // The animated parts go on a child because SetPose overwrites the local transform; on the root
  // it would wipe out the placement set above.
  GameObject& model = scene.CreateObject("Model", &root.transform());
  auto& renderer = model.AddComponent<engine::MeshRenderer>();
  renderer.mesh = look.mesh;
  renderer.material = WeaponMaterial();
  renderer.viewSpace = true;
  auto& animator = model.AddComponent<engine::Animator>();
  animator.controller = look.controller;
  // Must share the object with the Animator, which WeaponStance looks up through GetComponent.
  model.AddComponent<WeaponStance>();

  // A child of the root and not of the model, so the flash point does not move with the recoil.
  GameObject& muzzle = scene.CreateObject("Muzzle", &root.transform());
  muzzle.transform().localPosition = look.feel.muzzle;
  auto& flash = muzzle.AddComponent<engine::ParticleSystem>();
  flash.settings.burstCount = look.feel.flashCount;
  // Shorter than the quickest recoil clip, 0.12 s, so a shot's particles are gone before the gun
  // has settled.
  flash.settings.lifetime = 0.07f;
  flash.settings.speedMin = 0.6f;
  flash.settings.speedMax = 1.8f;
  flash.settings.sizeStart = 0.05f;
  flash.settings.sizeEnd = 0.005f;
  flash.settings.colorStart = look.feel.flashStart;
  flash.settings.colorEnd = look.feel.flashEnd;
  flash.settings.direction = Vec3(0, 0, 1);
  flash.settings.spreadDegrees = look.feel.flashSpread;
  flash.settings.additive = true;
}

}  // namespace

const std::vector<std::string>& WeaponStyles() {
  static const std::vector<std::string> styles = {"pistol",  "smg",   "rifle",
                                                  "shotgun", "heavy", "laser"};
  return styles;
}

// The cached object itself, so a change made to it reaches every gun of the style.
engine::AnimatorControllerRef WeaponController(const std::string& style) {
  return ContentOf(style).controller;
}

engine::TemplateRef WeaponTemplate(const std::string& style) {
  StyleContent& look = ContentOf(style);
  if (!look.made) {
    const std::string name = "weapon_" + style;
    const StyleContent* content = &look;  // the cache never moves its entries
    // The builder runs later, once per copy, so it holds the style by value; a captured reference
    // to the argument could dangle by then.
    look.made = std::make_shared<const engine::Template>(engine::Template{
        name, [style, content](GameObject& root) { BuildWeapon(root, style, *content); }});
  }
  return look.made;
}

void RegisterWeaponTemplates() {
  // Also builds all the meshes and controllers now, since WeaponTemplate goes through ContentOf.
  for (const std::string& style : WeaponStyles())
    RegisterTemplate("weapon_" + style, WeaponTemplate(style));
}

void WeaponStance::Update() {
  engine::Animator* animator = GetComponent<engine::Animator>();
  if (!animator) return;
  const engine::AnimatorStateInfo now = animator->GetCurrentAnimatorStateInfo();
  // Only looping states are remembered. If a reload interrupts a shot fired while running,
  // baseState_ is still "PlayerRun", and the gun returns to that. While a one-shot is still
  // playing, neither branch acts.
  if (now.loop) {
    baseState_ = now.name;
  } else if (animator->holding()) {
    animator->Play(baseState_);
  }
}

}  // namespace content
