#include "content/models/opponent_models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "content/art/art.h"
#include "content/models/catalogue_content.h"
#include "content/models/mesh_builder.h"
#include "environment/LookAtCamera.h"
#include "opponents/SingleOpponent.h"
#include "platform/render.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Build and colouring of one kind. Lengths in world units, angles in degrees.
struct Look {
  Color skin, shirt, trousers, shoes, hair, wound;
  float hipY;      // hip height, the leg length
  float hipW;      // pelvis width
  float torsoLen;  // torso height, hips to shoulders
  float torsoW;
  float torsoD;  // depth, back to chest
  float headR;   // skull radius
  float armLen;  // shoulder to fingertips
  float armR;    // upper-arm radius
  float legR;    // thigh radius
  float hunch;   // forward lean of the torso at rest
};

Look LookOf(const std::string& kind) {
  const Color blood(0.42f, 0.04f, 0.05f, 1);
  if (kind == "runner") {
    // Thin and pale in a red hoodie, leaning into every stride.
    return {.skin = {0.74f, 0.76f, 0.62f, 1},
            .shirt = {0.62f, 0.14f, 0.12f, 1},
            .trousers = {0.17f, 0.22f, 0.36f, 1},
            .shoes = {0.85f, 0.85f, 0.8f, 1},
            .hair = {0.15f, 0.1f, 0.08f, 1},
            .wound = blood,
            .hipY = 0.86f,
            .hipW = 0.26f,
            .torsoLen = 0.54f,
            .torsoW = 0.32f,
            .torsoD = 0.18f,
            .headR = 0.12f,
            .armLen = 0.62f,
            .armR = 0.042f,
            .legR = 0.055f,
            .hunch = 16};
  }
  if (kind == "brute") {
    // Broad and heavy in a torn orange work vest.
    return {.skin = {0.36f, 0.47f, 0.32f, 1},
            .shirt = {0.86f, 0.45f, 0.1f, 1},
            .trousers = {0.3f, 0.3f, 0.32f, 1},
            .shoes = {0.2f, 0.15f, 0.1f, 1},
            .hair = {0.1f, 0.1f, 0.1f, 1},
            .wound = blood,
            .hipY = 0.8f,
            .hipW = 0.42f,
            .torsoLen = 0.64f,
            .torsoW = 0.58f,
            .torsoD = 0.32f,
            .headR = 0.145f,
            .armLen = 0.72f,
            .armR = 0.085f,
            .legR = 0.095f,
            .hunch = 6};
  }
  if (kind == "crawler") {
    // Bent double, yellowed skin and long arms that nearly drag on the road.
    return {.skin = {0.72f, 0.7f, 0.44f, 1},
            .shirt = {0.42f, 0.38f, 0.3f, 1},
            .trousers = {0.3f, 0.26f, 0.2f, 1},
            .shoes = {0.18f, 0.14f, 0.1f, 1},
            .hair = {0.55f, 0.55f, 0.5f, 1},
            .wound = blood,
            .hipY = 0.72f,
            .hipW = 0.28f,
            .torsoLen = 0.5f,
            .torsoW = 0.34f,
            .torsoD = 0.2f,
            .headR = 0.12f,
            .armLen = 0.8f,
            .armR = 0.045f,
            .legR = 0.06f,
            .hunch = 38};
  }
  // Walker: grey-green skin, faded blue shirt, brown trousers.
  return {.skin = {0.55f, 0.64f, 0.46f, 1},
          .shirt = {0.3f, 0.4f, 0.55f, 1},
          .trousers = {0.38f, 0.29f, 0.2f, 1},
          .shoes = {0.16f, 0.12f, 0.1f, 1},
          .hair = {0.2f, 0.14f, 0.1f, 1},
          .wound = blood,
          .hipY = 0.82f,
          .hipW = 0.3f,
          .torsoLen = 0.56f,
          .torsoW = 0.38f,
          .torsoD = 0.22f,
          .headR = 0.13f,
          .armLen = 0.64f,
          .armR = 0.05f,
          .legR = 0.066f,
          .hunch = 10};
}

// Neck height above the top of the torso, where the skull starts.
constexpr float kNeck = 0.07f;

struct Parts {
  engine::MeshRef pelvis, torso, head, arm, leg;
};

Parts BuildParts(const std::string& kind, const Look& k) {
  Parts p;
  {
    MeshBuilder b;
    b.Box({0, k.hipY, 0}, {k.hipW, 0.16f, k.torsoD * 0.95f}, k.trousers);
    b.Box({0, k.hipY + 0.075f, 0}, {k.hipW + 0.01f, 0.035f, k.torsoD + 0.01f},
          Shade(k.shoes, 0.8f));
    p.pelvis = b.Build("opponent_" + kind + "_pelvis");
  }
  {
    MeshBuilder b;
    const float front = k.torsoD / 2 + 0.006f;
    b.Box({0, k.torsoLen * 0.5f, 0}, {k.torsoW, k.torsoLen, k.torsoD}, k.shirt);
    b.Box({0, k.torsoLen - 0.04f, 0}, {k.torsoW + 0.04f, 0.09f, k.torsoD + 0.02f},
          Shade(k.shirt, 0.85f));
    // A rip showing the ribs, and old blood down the front.
    b.Box({k.torsoW * 0.16f, k.torsoLen * 0.45f, front},
          {k.torsoW * 0.3f, k.torsoLen * 0.26f, 0.01f}, Shade(k.skin, 0.85f));
    for (int i = 0; i < 3; ++i)
      b.Box(
          {k.torsoW * 0.16f, k.torsoLen * (0.37f + 0.07f * static_cast<float>(i)), front + 0.004f},
          {k.torsoW * 0.26f, 0.012f, 0.01f}, Shade(k.skin, 1.15f));
    b.Box({-k.torsoW * 0.2f, k.torsoLen * 0.3f, front}, {0.1f, 0.16f, 0.01f}, k.wound);
    b.Box({-k.torsoW * 0.12f, k.torsoLen * 0.62f, front}, {0.06f, 0.08f, 0.01f}, k.wound);
    p.torso = b.Build("opponent_" + kind + "_torso");
  }
  {
    MeshBuilder b;
    const float cy = kNeck + k.headR;
    b.Cylinder({0, -0.02f, 0}, {0, kNeck + 0.02f, 0}, k.headR * 0.45f, Shade(k.skin, 0.9f), 6);
    b.Sphere({0, cy, 0}, k.headR, k.skin, 4, 6, {0.95f, 1.1f, 1});
    b.Box({0, cy - k.headR * 0.62f, k.headR * 0.4f},
          {k.headR * 1.2f, k.headR * 0.45f, k.headR * 0.8f}, Shade(k.skin, 0.8f));
    b.Box({0, cy + k.headR * 0.9f, -k.headR * 0.1f},
          {k.headR * 1.5f, k.headR * 0.35f, k.headR * 1.5f}, k.hair);
    b.Box({-k.headR * 0.98f, cy, 0}, {0.03f, k.headR * 0.45f, k.headR * 0.35f},
          Shade(k.skin, 0.85f));
    b.Box({k.headR * 0.98f, cy, 0}, {0.03f, k.headR * 0.45f, k.headR * 0.35f},
          Shade(k.skin, 0.85f));
    b.Box({k.headR * 0.4f, cy + k.headR * 0.5f, k.headR * 0.6f}, {0.05f, 0.05f, 0.05f}, k.wound);
    p.head = b.Build("opponent_" + kind + "_head");
  }
  {
    MeshBuilder b;
    const float elbow = -k.armLen * 0.48f;
    const float wrist = -k.armLen * 0.9f;
    b.Cylinder({0, 0.02f, 0}, {0, elbow, 0}, k.armR, k.shirt, 6);
    b.Cylinder({0, elbow, 0}, {0, wrist, 0}, k.armR * 0.85f, k.skin, 6, k.armR * 0.7f);
    b.Cylinder({0, elbow + 0.03f, 0}, {0, elbow - 0.03f, 0}, k.armR * 1.05f, Shade(k.shirt, 0.7f),
               6);
    b.Box({0, wrist - k.armLen * 0.06f, 0.01f}, {k.armR * 1.9f, k.armLen * 0.13f, k.armR * 1.2f},
          Shade(k.skin, 0.9f));
    p.arm = b.Build("opponent_" + kind + "_arm");
  }
  {
    MeshBuilder b;
    const float knee = -k.hipY * 0.5f;
    const float ankle = -k.hipY + 0.08f;
    b.Cylinder({0, 0.02f, 0}, {0, knee, 0}, k.legR, k.trousers, 6);
    b.Cylinder({0, knee, 0}, {0, ankle, 0}, k.legR * 0.85f, Shade(k.trousers, 0.88f), 6);
    b.Box({0, -k.hipY + 0.045f, 0.04f}, {k.legR * 2.2f, 0.09f, 0.24f}, k.shoes);
    p.leg = b.Build("opponent_" + kind + "_leg");
  }
  return p;
}

// A pose as Euler angles (degrees) of every joint, plus the lift of the whole body.
struct Pose {
  Vec3 lift{0};
  Vec3 body{0};
  Vec3 torso{0}, head{0}, armL{0}, armR{0}, legL{0}, legR{0};
};

void Set(engine::Transform& t, Vec3 euler) { t.localRotation = engine::QuatFromEuler(euler); }

// Children by position in the tree built below; a tree that lacks a part is left alone.
void ApplyPose(GameObject& root, const Pose& p) {
  if (root.transform().childCount() < 1) return;
  engine::Transform& body = root.transform().GetChild(0);
  if (body.childCount() < 3) return;
  engine::Transform& torso = body.GetChild(0);
  if (torso.childCount() < 3) return;
  body.localPosition = p.lift;
  Set(body, p.body);
  Set(torso, p.torso);
  Set(torso.GetChild(0), p.head);
  Set(torso.GetChild(1), p.armL);
  Set(torso.GetChild(2), p.armR);
  Set(body.GetChild(1), p.legL);
  Set(body.GetChild(2), p.legR);
}

constexpr float kTau = 2 * engine::kPi;

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float Smooth(float x) {
  x = Clamp01(x);
  return x * x * (3 - 2 * x);
}
// 0 to 1 over [a, b] of `t`, eased.
float Span(float t, float a, float b) { return Smooth((t - a) / (b - a)); }
// Rises and comes back once a cycle: 0 at its ends, 1 in the middle.
float Bob(float w, float t) { return (1 - std::cos(2 * w * t)) / 2; }

// The rest shape every clip starts from: torso leaning by the kind's hunch, eyes kept ahead.
Pose Rest(const Look& k) {
  Pose p;
  p.torso.x = k.hunch;
  p.head.x = -k.hunch * 0.6f;
  return p;
}

using Clip = Pose (*)(const Look&, float t);

Pose Idle(const Look& k, float t) {
  const float w = kTau / 2.4f;
  Pose p = Rest(k);
  p.torso += Vec3(3 * std::sin(w * t), 0, 4 * std::sin(w * t));
  p.head += Vec3(6 * std::sin(w * t + 1), 10 * std::sin(w * t * 0.5f), -8 * std::sin(w * t + 0.5f));
  p.armL = {-18 + 6 * std::sin(w * t), 0, -6};
  p.armR = {-24 + 6 * std::sin(w * t + 0.7f), 0, 6};
  p.lift.y = 0.01f * Bob(w, t);
  return p;
}

Pose Walk(const Look& k, float t) {
  const float w = kTau / 1.2f;
  const float c = std::sin(w * t);
  Pose p = Rest(k);
  // A limp: one leg swings less than the other.
  p.legL.x = -18 * c;
  p.legR.x = 28 * c;
  p.armL = {-80 + 5 * c, 0, -4};
  p.armR = {-74 - 5 * c, 0, 4};
  p.torso += Vec3(6, 4 * c, 5 * c);
  p.head += Vec3(-2, -6 * c, 8 * std::sin(w * t * 0.5f));
  p.lift.y = 0.03f * Bob(w, t);
  return p;
}

Pose Run(const Look& k, float t) {
  const float w = kTau / 0.66f;
  const float c = std::sin(w * t);
  Pose p = Rest(k);
  p.legL.x = -42 * c;
  p.legR.x = 42 * c;
  p.armL = {-60 - 35 * c, 0, -10};
  p.armR = {-60 + 35 * c, 0, 10};
  p.torso += Vec3(22, 8 * c, 3 * c);
  p.head += Vec3(-12, 0, 5 * c);
  p.lift.y = 0.07f * Bob(w, t);
  return p;
}

Pose Bite(const Look& k, float t) {
  const float w = kTau / 0.8f;
  const float s = std::max(0.0f, std::sin(w * t));
  const float lunge = s * s;
  Pose p = Rest(k);
  // Hands grab the victim and the head darts in.
  p.armL = {-88 + 8 * lunge, 12, -2};
  p.armR = {-88 + 8 * lunge, -12, 2};
  p.torso += Vec3(18 + 14 * lunge, 0, 0);
  p.head += Vec3(10 + 25 * lunge, 0, 10 * lunge);
  p.legL.x = -10;
  p.legR.x = 12;
  return p;
}

Pose Slam(const Look& k, float t) {
  // Both fists go up over the head and come down together.
  const float raise = Span(t, 0.0f, 0.55f);
  const float slam = Span(t, 0.55f, 0.68f);
  const float recover = Span(t, 0.7f, 1.0f);
  const float arm = -40 - 130 * raise + 135 * slam - 5 * recover;
  Pose p = Rest(k);
  p.armL = {arm, 0, -8};
  p.armR = {arm, 0, 8};
  p.torso += Vec3(-8 * raise + 30 * slam - 22 * recover, 0, 0);
  p.head += Vec3(-10 * raise + 20 * slam - 10 * recover, 0, 0);
  p.legL.x = -12;
  p.legR.x = 10;
  return p;
}

Pose Swipe(const Look& k, float t) {
  // The right hand winds out to the side and rakes across.
  const float windUp = Span(t, 0.0f, 0.3f);
  const float rake = Span(t, 0.3f, 0.52f);
  const float back = Span(t, 0.6f, 0.9f);
  const float sweep = 70 * windUp - 120 * rake + 50 * back;
  Pose p = Rest(k);
  p.armR = {-90, sweep, 0};
  p.armL = {-70, 0, -5};
  p.torso += Vec3(10, sweep * 0.3f, 0);
  p.head += Vec3(0, -sweep * 0.2f, 0);
  p.legL.x = -14;
  p.legR.x = 8;
  return p;
}

constexpr float kDeathSeconds = 0.9f;

// How far the body's centre line lies above the road once it is down on its back or front.
float LyingLift(const Look& k) { return std::max(k.torsoD * 0.5f, k.headR) + 0.01f; }

Pose FallBack(const Look& k, float t) {
  const float u = Clamp01(t / kDeathSeconds);
  const float e = u * u;
  const float flail = std::sin(engine::kPi * u);
  Pose p = Rest(k);
  p.body.x = -90 * e;
  p.lift.y = LyingLift(k) * e;
  p.torso.x = k.hunch * (1 - e);
  p.head.x = -30 * e;
  // Arms fly up as it goes over and land flat above the head.
  p.armL = {-175 * e - 60 * flail, 0, -20 * e};
  p.armR = {-165 * e - 70 * flail, 0, 25 * e};
  p.legL.x = -25 * e;
  return p;
}

Pose FallForward(const Look& k, float t) {
  const float u = Clamp01(t / kDeathSeconds);
  const float e = u * u;
  Pose p = Rest(k);
  p.body.x = 90 * e;
  p.lift.y = LyingLift(k) * e;
  p.torso.x = k.hunch * (1 - e);
  p.head = {-20 * e, 70 * e, 0};
  // Arms thrown ahead to break the fall, ending flat on the road beyond the head.
  p.armL = {-40 - 135 * e, 20 * e, -20 * e};
  p.armR = {-40 - 130 * e, -15 * e, 25 * e};
  p.legR.x = 25 * e;
  return p;
}

Pose Crumple(const Look& k, float t) {
  // Knees give first and it sits down hard, then the upper body slumps over.
  const float sit = Span(t, 0.0f, 0.45f);
  const float slump = Span(t, 0.35f, kDeathSeconds);
  Pose p = Rest(k);
  p.lift.y = -(k.hipY - 0.16f) * sit;
  p.legL = {-82 * sit, -12 * sit, 0};
  p.legR = {-72 * sit, 16 * sit, 0};
  // A figure already bent double has less left to fold.
  p.torso += Vec3(20 * sit + (45 - 0.6f * k.hunch) * slump, 0, 15 * slump);
  p.head += Vec3(45 * slump, 0, 20 * slump);
  p.armL = {-10, 0, -15 * slump};
  p.armR = {-5 * sit, 0, 5};
  p.body.z = 8 * slump;
  return p;
}

Pose SpinFall(const Look& k, float t) {
  const float u = Clamp01(t / kDeathSeconds);
  const float spin = 1 - (1 - u) * (1 - u);
  const float tip = std::pow(Clamp01((u - 0.3f) / 0.7f), 2.0f);
  // Arms swing out with the spin and fall back to the sides as it lands.
  const float fling = std::min(1.0f, u * 3) * (1 - tip);
  Pose p = Rest(k);
  p.body = {0, 300 * spin, 90 * tip};
  p.lift.y = (k.torsoW * 0.5f + 0.02f) * tip;
  p.armL = {-10, 0, -85 * fling};
  p.armR = {-10, 0, 85 * fling};
  p.head.z = 20 * u;
  p.legL.z = -15 * u;
  p.legR.z = 10 * u;
  return p;
}

engine::AnimationState State(const char* name, float length, bool loop, const Look& look,
                             Clip clip) {
  engine::AnimationState s;
  s.name = name;
  s.length = length;
  s.loop = loop;
  s.pose = [look, clip](GameObject& root, float seconds) { ApplyPose(root, clip(look, seconds)); };
  return s;
}

engine::AnimatorControllerRef BuildController(const std::string& kind, const Look& k) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "opponent_" + kind;
  c->states.push_back(State("Idle1", 2.4f, true, k, &Idle));
  c->states.push_back(State("Walk1", 1.2f, true, k, &Walk));
  c->states.push_back(State("Run1", 0.66f, true, k, &Run));
  c->states.push_back(State("Bite1", 0.8f, true, k, &Bite));
  c->states.push_back(State("Attack1", 1.0f, true, k, &Slam));
  c->states.push_back(State("Attack2", 0.9f, true, k, &Swipe));
  c->states.push_back(State("Death1", kDeathSeconds, false, k, &FallBack));
  c->states.push_back(State("Death2", kDeathSeconds, false, k, &FallForward));
  c->states.push_back(State("Death3", kDeathSeconds, false, k, &Crumple));
  c->states.push_back(State("Death4", kDeathSeconds, false, k, &SpinFall));
  c->defaultState = "Idle1";
  return c;
}

// What every copy of a kind shares; the meshes are made on the first copy.
struct Kind {
  std::string name;
  Look look;
  engine::AnimatorControllerRef controller;
  std::unique_ptr<Parts> parts;
  engine::TemplateRef templ;
};

GameObject& Part(GameObject& parent, const char* name, Vec3 at, const engine::MeshRef& mesh) {
  GameObject& o = parent.scene().CreateObject(name, &parent.transform());
  o.transform().localPosition = at;
  if (mesh) o.AddComponent<engine::MeshRenderer>().mesh = mesh;
  return o;
}

void BuildFigure(GameObject& root, Kind& kind) {
  if (!kind.parts) kind.parts = std::make_unique<Parts>(BuildParts(kind.name, kind.look));
  const Look& k = kind.look;
  const Parts& m = *kind.parts;
  GameObject& body = Part(root, "Body", {0, 0, 0}, m.pelvis);
  GameObject& torso = Part(body, "Torso", {0, k.hipY, 0}, m.torso);
  GameObject& head = Part(torso, "Head", {0, k.torsoLen, 0}, m.head);
  const float shoulder = k.torsoW / 2 + k.armR;
  Part(torso, "ArmL", {-shoulder, k.torsoLen - 0.06f, 0}, m.arm);
  Part(torso, "ArmR", {shoulder, k.torsoLen - 0.06f, 0}, m.arm);
  Part(body, "LegL", {-k.hipW * 0.3f, k.hipY, 0}, m.leg);
  Part(body, "LegR", {k.hipW * 0.3f, k.hipY, 0}, m.leg);

  // The mask sits just in front of the face; the pivot turns it to the camera so that the mask
  // itself keeps the enlargement the opponent gives it when it is set up.
  GameObject& pivot =
      Part(head, "MaskPivot", {0, kNeck + k.headR * 1.05f, k.headR + 0.02f}, nullptr);
  pivot.AddComponent<horde::LookAtCamera>();
  GameObject& mask = Part(pivot, "Mask", {0, 0, 0}, nullptr);
  auto& face = mask.AddComponent<engine::SpriteRenderer>();
  face.sprite = FindSprite("mask_0");
  face.size = engine::Vec2(k.headR * 2.1f);

  auto& opponent = root.AddComponent<horde::SingleOpponent>();
  opponent.maskParent = mask.ref();
  root.AddComponent<engine::Animator>().controller = kind.controller;
}

std::map<std::string, std::shared_ptr<Kind>>& Kinds() {
  static std::map<std::string, std::shared_ptr<Kind>> kinds;
  return kinds;
}

}  // namespace

const std::vector<std::string>& OpponentKinds() {
  static const std::vector<std::string> kinds = {"walker", "runner", "brute", "crawler"};
  return kinds;
}

engine::AnimatorControllerRef OpponentController(const std::string& kind) {
  OpponentTemplate(kind);
  return Kinds()[kind]->controller;
}

engine::TemplateRef OpponentTemplate(const std::string& kind) {
  auto& slot = Kinds()[kind];
  if (!slot) {
    slot = std::make_shared<Kind>();
    slot->name = kind;
    slot->look = LookOf(kind);
    slot->controller = BuildController(kind, slot->look);
    std::weak_ptr<Kind> weak = slot;
    slot->templ = std::make_shared<const engine::Template>(
        engine::Template{"opponent_" + kind, [weak](GameObject& root) {
                           if (auto k = weak.lock()) BuildFigure(root, *k);
                         }});
  }
  return slot->templ;
}

void RegisterOpponentTemplates() {
  for (const std::string& kind : OpponentKinds())
    RegisterTemplate("opponent_" + kind, OpponentTemplate(kind));
}

}  // namespace content
