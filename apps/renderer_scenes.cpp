/*
 * Draws its own pictures and boxes in code and assembles them into two scenes, one showing what
 * the renderer can do and one crowded enough to time it. Both builders start with Stage, which
 * sets up fog, sky, camera and road, and then add meshes, particles and interface elements through
 * the Part, Element and Label helpers. Movement comes from small components whose Update reads the
 * engine's clock once the scene runs. The demo's start button only sets a flag through its
 * listener; DemoRun tests that flag in its own Update and moves the camera.
 */
#include "apps/renderer_scenes.h"

#include <cmath>
#include <functional>
#include <string>

#include "platform/particles.h"

namespace apps {

using namespace engine;

namespace {

// Calls the shader once per pixel, at the pixel's centre, with u running right and v running down
// from the first row, both between 0 and 1. At a width of 64 the first column gets u = 0.5 / 64,
// about 0.008.
Image Picture(int w, int h, const std::function<Color(float u, float v)>& shade) {
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color c = glm::clamp(shade((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                       (static_cast<float>(y) + 0.5f) / static_cast<float>(h)),
                                 0.0f, 1.0f);
      // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128 and 1.0 becomes 255. The clamp
      // above keeps the cast within a byte's range.
      for (int k = 0; k < 4; ++k)
        img.rgba[static_cast<std::size_t>((y * w + x) * 4 + k)] =
            static_cast<std::uint8_t>(c[k] * 255 + 0.5f);
    }
  return img;
}

// Turns a signed distance, positive inside the shape, into soft-edged opacity. Both arguments must
// be in the same unit. The ramp is one `pixel` wide and centred on the edge: with a pixel of 0.01,
// a point 0.0025 inside gives 0.75, and one on the edge 0.5.
float Coverage(float distanceInside, float pixel) {
  return std::clamp(distanceInside / pixel + 0.5f, 0.0f, 1.0f);
}

Sprite SkySprite() {
  return std::make_shared<const SpriteAsset>("DemoSky", [] {
    return Picture(64, 256, [](float, float v) {
      const Color top{0.18f, 0.2f, 0.42f, 1}, horizon{0.95f, 0.6f, 0.45f, 1};
      const Color ground{0.35f, 0.3f, 0.3f, 1};
      // Both halves reach the horizon colour at v = 0.5, so no seam shows there. At v = 0.25 the
      // colour is midway between top and horizon.
      return v < 0.5f ? glm::mix(top, horizon, v / 0.5f)
                      : glm::mix(horizon, ground, (v - 0.5f) * 2);
    });
  });
}

Sprite FaceSprite() {
  return std::make_shared<const SpriteAsset>("DemoFace", [] {
    return Picture(128, 128, [](float u, float v) {
      const Vec2 p(u - 0.5f, v - 0.5f);
      const float head = 0.45f - glm::length(p);
      // Only the head's outline sets the opacity. The features below are mixed in with c.a as
      // their own alpha, so they change the colour but can't show outside the head.
      Color c{0.55f, 0.75f, 0.3f, Coverage(head, 1.0f / 128)};
      // Eyes sit high on the left and right; a mouth low: the picture reads upright.
      const float eyeL = 0.07f - glm::length(p - Vec2(-0.15f, -0.1f));
      const float eyeR = 0.07f - glm::length(p - Vec2(0.15f, -0.1f));
      // A bar 0.1 high whose ends taper to points: the half height is 0.05 up to 0.18 from the
      // middle, 0.03 at 0.2 and nothing at 0.23.
      const float mouth = 0.05f - std::abs(p.y - 0.18f) - std::max(0.0f, std::abs(p.x) - 0.18f);
      const float dark =
          std::max({Coverage(eyeL, 0.01f), Coverage(eyeR, 0.01f), Coverage(mouth, 0.01f)});
      c = glm::mix(c, Color(0.1f, 0.05f, 0.05f, c.a), dark);
      // A red mark on the left cheek, to see that the picture is not mirrored.
      c = glm::mix(c, Color(0.9f, 0.1f, 0.1f, c.a),
                   Coverage(0.06f - glm::length(p - Vec2(-0.25f, 0.08f)), 0.01f));
      return c;
    });
  });
}

Sprite RoundIcon() {
  return std::make_shared<const SpriteAsset>("DemoGrenade", [] {
    return Picture(128, 128, [](float u, float v) {
      const float r = glm::length(Vec2(u - 0.5f, v - 0.5f));
      const float inside = Coverage(0.46f - r, 1.0f / 128);
      // The white ring covers radii 0.36 to 0.44, inside the disc's edge at 0.46, so a green rim
      // is left around it.
      const float ring = Coverage(0.04f - std::abs(r - 0.4f), 1.0f / 128);
      return glm::mix(Color(0.2f, 0.45f, 0.2f, inside), Color(1, 1, 1, inside), ring);
    });
  });
}

Sprite PanelSprite() {
  return std::make_shared<const SpriteAsset>("DemoPanel", [] {
    return Picture(256, 128, [](float u, float v) {
      // The picture is twice as wide as it is high, so u is doubled to give both axes the same
      // unit, the picture's height. Without that the corners would come out oval.
      const Vec2 p((u - 0.5f) * 2, (v - 0.5f));
      const Vec2 half(0.92f, 0.4f);
      const Vec2 q = glm::abs(p) - half + Vec2(0.1f);
      // Signed distance to a rectangle with corners of radius 0.1, negative inside. At the centre
      // q is (-0.82, -0.3), so d = 0 - 0.3 - 0.1 = -0.4, the distance to the top and bottom edges.
      const float d = glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - 0.1f;
      const float inside = Coverage(-d, 1.0f / 128);
      // The border lies where d is between -0.045 and 0.005; the shape's own opacity cuts off the
      // part beyond the edge.
      const float border = Coverage(0.025f - std::abs(d + 0.02f), 1.0f / 128);
      return glm::mix(Color(1, 1, 1, inside), Color(0.1f, 0.1f, 0.1f, inside), border);
    });
  });
}

// Square paving stones with dark joints, tileable.
Sprite PavingSprite() {
  return std::make_shared<const SpriteAsset>("DemoPaving", [] {
    return Picture(128, 128, [](float u, float v) {
      // Distance to the nearest joint. Adding 1 where v is below 0.5 keeps the middle joint out of
      // that half, since the value can then never be the smallest.
      const float joint =
          std::min({u, 1 - u, v, 1 - v, std::abs(u - 0.5f) + (v < 0.5f ? 1.0f : 0.0f)});
      const float stone = Coverage(joint - 0.03f, 1.0f / 128);
      // This ripple does not repeat from one edge of the picture to the other, but the joint
      // colour covers the outer 0.03 on all sides, so no break shows between tiles.
      const float speck = 0.06f * std::sin(u * 91.0f) * std::sin(v * 73.0f);
      return glm::mix(Color(0.25f, 0.23f, 0.22f, 1), Color(0.62f + speck, 0.6f + speck, 0.57f, 1),
                      stone);
    });
  });
}

// Makes a cube of side 1 centred on the origin, so the scale given to Part is the box's size in
// units. Each face has four vertices of its own, because a shared corner could not hold three
// different normals.
MeshRef Box(const std::string& name, Color color) {
  Mesh m;
  m.name = name;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Any axis not parallel to the normal would do here: y for the four sides, x for top and
    // bottom. The cross product then gives the face's second direction.
    const Vec3 a = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 b = glm::cross(n, a);
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vec2& c : corners)
      m.vertices.push_back({(n + a * c.x + b * c.y) * 0.5f, n, color, (c + 1.0f) * 0.5f});
    // Two triangles split the face along its 0-2 diagonal. The indices count from the face's own
    // first vertex, so the second face uses 4, 5, 6 and 4, 6, 7.
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(first + k);
  }
  return std::make_shared<const Mesh>(std::move(m));
}

// Position and scale are local: with a parent they are relative to it, and with a null parent they
// are in world units.
GameObject& Part(Engine& e, const std::string& name, Transform* parent, const MeshRef& mesh,
                 Vec3 position, Vec3 scale, Color color = {1, 1, 1, 1}) {
  GameObject& obj = e.scene().CreateObject(name, parent);
  obj.transform().localPosition = position;
  obj.transform().localScale = scale;
  auto& r = obj.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  r.color = color;
  return obj;
}

RectTransform& Element(Engine& e, const std::string& name, GameObject& parent, Vec2 anchor,
                       Vec2 size, Vec2 offset = {0, 0}) {
  GameObject& obj = e.scene().CreateObject(name, &parent.transform());
  auto& rt = obj.AddComponent<RectTransform>();
  // Both anchors share one point, so the element keeps the given size instead of stretching with
  // its parent.
  rt.anchorMin = rt.anchorMax = anchor;
  rt.sizeDelta = size;
  rt.anchoredPosition = offset;
  return rt;
}

Text& Label(Engine& e, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 size,
            const std::string& text, float fontSize, bool bold = true) {
  auto& t = Element(e, name, parent, anchor, size).gameObject().AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.bold = bold;
  return t;
}

// Turns its object about y.
class Spin : public Component {
 public:
  float degreesPerSecond = 45;
  void Update() override {
    // Multiplying from the left turns the object about its parent's y axis, whatever its present
    // tilt. Scaling by the frame time keeps the speed independent of the frame rate: 45 degrees
    // per second over 0.02 s is 0.9 degrees.
    transform().localRotation =
        glm::angleAxis(glm::radians(degreesPerSecond * engine().time().deltaTime), Vec3(0, 1, 0)) *
        transform().localRotation;
  }
};

// Turns its element about the screen's z axis.
class Swing : public Component {
 public:
  void Update() override {
    // The angle comes from the total time rather than from adding steps, so it can't drift. It
    // swings 25 degrees either way about every 3.1 seconds and replaces any other rotation of the
    // element.
    const auto t = static_cast<float>(engine().time().time);
    transform().setLocalEulerAngles(Vec3(0, 0, 25 * std::sin(t * 2)));
  }
};

// Walks towards the camera and starts again further off, swaying like an opponent.
class Shamble : public Component {
 public:
  void Update() override {
    Vec3 p = transform().localPosition;
    p.z -= 1.5f * engine().time().deltaTime;
    // Adds the distance instead of setting a fixed z, which keeps the rows evenly spaced. The
    // bench has ten rows 4.5 apart, 45 in all: when the first row passes 3 it goes to about 48,
    // while the last is at about 43.5. Change the row count or spacing and this number must
    // follow.
    if (p.z < 3) p.z += 45;
    transform().localPosition = p;
    // Shifting the time by x puts neighbouring columns out of step with each other.
    const auto t = static_cast<float>(engine().time().time) + p.x;
    // The call replaces the whole rotation, so the half turn towards the camera has to be part of
    // it.
    transform().setLocalEulerAngles(Vec3(0, 180 + 10 * std::sin(t * 3), 4 * std::sin(t * 6)));
  }
};

// Replays its particle effect.
class Sparks : public Component {
 public:
  float every = 0.6f;
  void Update() override {
    // The wait starts at zero, so the first update plays at once. Time overshot is dropped, not
    // carried over: with frames of 0.25 s and a wait of 0.6 s, the effect replays on every third
    // frame.
    wait_ -= engine().time().deltaTime;
    if (wait_ > 0) return;
    wait_ = every;
    if (auto* ps = GetComponent<ParticleSystem>()) ps->Play();
  }

 private:
  float wait_ = 0;
};

// Fills an image over and over.
class Filler : public Component {
 public:
  // Length of one fill; it must not be zero, as Update divides by it. With 3, a clock of 4 s gives
  // a fill of one third. Fillers with the same length stay in step because they read the same
  // clock.
  float seconds = 3;
  void Update() override {
    if (auto* img = GetComponent<UIImage>())
      img->setFillAmount(std::fmod(static_cast<float>(engine().time().time) / seconds, 1.0f));
  }
};

// The demo's start: once tapped the camera runs forward and wraps round the road.
class DemoRun : public Component {
 public:
  bool running = false;
  Ref<GameObject> camera;
  void Update() override {
    if (!running || !camera) return;
    Vec3 p = camera->transform().localPosition;
    p.z += 4 * engine().time().deltaTime;
    // Back to the z at which the demo places its camera. At 30 the fog, complete after 40 units,
    // hides everything past about 70, so the road's end at 90 never comes into view.
    if (p.z > 30) p.z = -4;
    camera->transform().localPosition = p;
  }
};

GameObject& BackgroundCanvas(Engine& e) {
  GameObject& bg = e.scene().CreateObject("BackgroundCanvas");
  bg.AddComponent<Canvas>().sortingOrder = -10;
  GameObject& img = e.scene().CreateObject("bgImage", &bg.transform());
  img.AddComponent<RectTransform>().Stretch();
  img.AddComponent<UIImage>().sprite = SkySprite();
  return bg;
}

// Dusk fog between `fog` start and end, the sky behind, a road `roadWidth` wide and a camera
// looking down it, pitched down by `pitch` degrees. Returns the camera.
GameObject& Stage(Engine& e, Vec2 fog, Vec3 cameraAt, float pitch, float roadWidth) {
  RenderSettings& rs = e.renderSettings();
  rs.fog = true;
  // The same colour as the horizon in SkySprite, so the far road fades into the sky. Change both
  // together.
  rs.fogColor = Color(0.95f, 0.6f, 0.45f, 1);
  rs.fogStart = fog.x;
  rs.fogEnd = fog.y;
  BackgroundCanvas(e);
  GameObject& cam = e.scene().CreateObject("Main Camera");
  cam.transform().localPosition = cameraAt;
  cam.transform().setLocalEulerAngles(Vec3(pitch, 0, 0));
  // Beyond the road's far end, which is at most 94 units ahead of either scene's starting camera.
  cam.AddComponent<Camera>().farClip = 120;
  // The road: one quad with a paving picture repeated every two units.
  Mesh road;
  road.name = "DemoRoad";
  const float half = roadWidth / 2, from = -10, to = 90;
  const Vec3 up(0, 1, 0);
  const Color white(1, 1, 1, 1);
  // Texture coordinates count tiles of two units, so `half` is both the edge's x and the number of
  // tiles across. A road 8 wide gets 4 tiles across and 50 along.
  road.vertices = {{{-half, 0, from}, up, white, {0, 0}},
                   {{half, 0, from}, up, white, {half, 0}},
                   {{half, 0, to}, up, white, {half, (to - from) / 2}},
                   {{-half, 0, to}, up, white, {0, (to - from) / 2}}};
  road.indices = {0, 1, 2, 0, 2, 3};
  GameObject& ground = Part(e, "Road", nullptr, std::make_shared<const Mesh>(std::move(road)),
                            Vec3(0), Vec3(1), Color(0.8f, 0.76f, 0.72f, 1));
  auto material = std::make_shared<MaterialAsset>();
  material->name = "DemoPaving";
  material->texture = PavingSprite();
  ground.GetComponent<MeshRenderer>()->material = material;
  return cam;
}

}  // namespace

void BuildRendererDemo(Engine& e) {
  const MeshRef box = Box("DemoBox", Color(1, 1, 1, 1));
  // Comes before the objects below because the face, the gun and DemoRun all need the camera it
  // returns.
  GameObject& cam = Stage(e, {6, 40}, Vec3(0, 2.2f, -4), 8, 8);
  // The walls are 0.4 thick and centred at 4.2, so their inner sides meet the road's edges at 4.
  // Being 100 long around z = 40, they run from -10 to 90 like the road.
  for (int side : {-1, 1})
    Part(e, side < 0 ? "WallLeft" : "WallRight", nullptr, box,
         Vec3(4.2f * static_cast<float>(side), 0.6f, 40), Vec3(0.4f, 1.2f, 100),
         Color(0.55f, 0.35f, 0.25f, 1));
  const Color colours[] = {{0.9f, 0.3f, 0.3f, 1},
                           {0.3f, 0.8f, 0.4f, 1},
                           {0.3f, 0.5f, 0.95f, 1},
                           {0.95f, 0.85f, 0.3f, 1}};
  // Four columns and three rows, by remainder and whole division: crate 6 stands at x = 1, z = 12.
  // A y of 0.6 is half the height, which puts the crates on the ground.
  for (int i = 0; i < 12; ++i) {
    const float x = -3.0f + static_cast<float>(i % 4) * 2.0f;
    const float z = 4.0f + static_cast<float>(i / 4) * 8.0f;
    GameObject& b = Part(e, "Crate" + std::to_string(i), nullptr, box, Vec3(x, 0.6f, z),
                         Vec3(0.9f, 1.2f, 0.9f), colours[i % 4]);
    b.AddComponent<Spin>().degreesPerSecond = 30.0f + 10.0f * static_cast<float>(i % 3);
  }
  // A face turned to the camera the way the game turns its masks (mirrored, forward at it).
  GameObject& face = e.scene().CreateObject("Face");
  face.transform().localPosition = Vec3(1.2f, 1.6f, 5);
  // The position must be set first, since the direction depends on it. This aims once only; the
  // face does not follow the camera when it starts to run.
  face.transform().LookAt(cam.transform().position());
  face.transform().localScale = Vec3(-1, 1, 1);
  auto& picture = face.AddComponent<SpriteRenderer>();
  picture.sprite = FaceSprite();
  picture.size = Vec2(1.4f, 1.4f);

  GameObject& sparks = e.scene().CreateObject("Sparks");
  sparks.transform().localPosition = Vec3(-1.5f, 1.2f, 6);
  auto& ps = sparks.AddComponent<ParticleSystem>();
  ps.settings.burstCount = 40;
  ps.settings.lifetime = 0.8f;
  ps.settings.sizeStart = 0.35f;
  ps.settings.sizeEnd = 0.05f;
  ps.settings.colorStart = Color(1, 0.8f, 0.3f, 1);
  ps.settings.colorEnd = Color(1, 0.2f, 0.1f, 0);
  ps.settings.gravity = 4;
  sparks.AddComponent<Sparks>();

  // The weapon rides with the camera and is drawn over the world.
  GameObject& gun = Part(e, "Gun", &cam.transform(), box, Vec3(0.35f, -0.32f, 0.9f),
                         Vec3(0.12f, 0.14f, 0.7f), Color(0.25f, 0.27f, 0.3f, 1));
  gun.GetComponent<MeshRenderer>()->viewSpace = true;

  GameObject& ui = e.scene().CreateObject("Canvas");
  ui.AddComponent<Canvas>();
  auto& title = Label(e, "Title", ui, Vec2(0.5f, 0.88f), Vec2(520, 110), "HORDE RUN", 84);
  title.color = Color(1, 0.85f, 0.2f, 1);
  title.outline = Color(0.1f, 0.05f, 0, 0.9f);
  auto& latin = Label(e, "Latin", ui, Vec2(0.5f, 0.79f), Vec2(500, 90),
                      "Zombies ahead, café crème!\nÀ bientôt — ÆØÅ ß ñ ü", 30, false);
  latin.align = TextAlign::Center;

  RectTransform& bar = Element(e, "FillBar", ui, Vec2(0.05f, 0.72f), Vec2(300, 26));
  // A pivot at the left edge makes the bar start at its anchor instead of being centred on it.
  bar.pivot = Vec2(0, 0.5f);
  auto& barImg = bar.gameObject().AddComponent<UIImage>();
  barImg.color = Color(0.9f, 0.2f, 0.2f, 1);
  bar.gameObject().AddComponent<Filler>();
  auto& barLabel =
      Label(e, "FillLabel", bar.gameObject(), Vec2(0, 0.5f), Vec2(300, 26), "left aligned", 22);
  barLabel.align = TextAlign::Left;
  // Anchored and pivoted at the bar's left edge and given the same size, the label covers exactly
  // the bar's area.
  barLabel.gameObject().GetComponent<RectTransform>()->pivot = Vec2(0, 0.5f);

  // GameDesktopControls finds the grenade button by this name to tap it for the G key, so renaming
  // it here would cut the key off.
  RectTransform& grenade = Element(e, "GrenadeButton", ui, Vec2(0.15f, 0.12f), Vec2(140, 140));
  auto& grenadeImg = grenade.gameObject().AddComponent<UIImage>();
  grenadeImg.sprite = RoundIcon();
  grenadeImg.fillMethod = FillMethod::Radial360;
  grenadeImg.preserveAspect = true;
  grenade.gameObject().AddComponent<Filler>().seconds = 4;
  grenade.gameObject().AddComponent<Button>();

  RectTransform& swing = Element(e, "SwingingFace", ui, Vec2(0.85f, 0.12f), Vec2(120, 120));
  // The pivot at the foot of the picture is the point Swing turns it about.
  swing.pivot = Vec2(0.5f, 0);
  swing.gameObject().AddComponent<UIImage>().sprite = FaceSprite();
  swing.gameObject().AddComponent<Swing>();

  RectTransform& start = Element(e, "StartButton", ui, Vec2(0.75f, 0.4f), Vec2(230, 115));
  auto& startImg = start.gameObject().AddComponent<UIImage>();
  startImg.sprite = PanelSprite();
  startImg.color = Color(0.95f, 0.55f, 0.2f, 1);
  auto& startText =
      Label(e, "StartLabel", start.gameObject(), Vec2(0.5f, 0.5f), Vec2(230, 115), "START", 48);
  startText.outline = Color(0, 0, 0, 0.7f);
  auto& run = ui.AddComponent<DemoRun>();
  run.camera = cam.ref();
  auto& button = start.gameObject().AddComponent<Button>();
  // The listener outlives this function, so it holds refs and tests each one before use, in case
  // its target has gone. A second tap only sets the same values again.
  button.AddListener([img = Component::RefOf(&startImg), label = Component::RefOf(&startText),
                      run = Component::RefOf(&run)] {
    if (img) img->color = Color(0.25f, 0.8f, 0.35f, 1);
    if (label) label->text = "RUNNING";
    if (run) run->running = true;
  });
}

void BuildRendererBench(Engine& e) {
  const MeshRef box = Box("BenchBox", Color(1, 1, 1, 1));
  const MeshRef limb = Box("BenchLimb", Color(0.8f, 0.9f, 0.7f, 1));
  const MeshRef head = Box("BenchHead", Color(0.6f, 0.8f, 0.5f, 1));
  Stage(e, {10, 70}, Vec3(0, 2.2f, -3), 6, 12);
  // FaceSprite makes a new asset on each call, so one is made here and shared by all 80 masks. The
  // round icon below is shared in the same way.
  const Sprite mask = FaceSprite();

  struct PartShape {
    // Points at one of the three local meshes above, which must outlive the table; Part copies the
    // shared reference out of it.
    const MeshRef* mesh;
    Vec3 at, scale;
  };
  // Places are relative to the figure, with the ground at y = 0: the legs reach from 0 to 0.8, the
  // body from 0.75 to 1.45 and the head from about 1.48 to 1.83.
  const PartShape parts[10] = {
      {&box, {0, 1.1f, 0}, {0.5f, 0.7f, 0.3f}},
      {&head, {0, 1.65f, 0}, {0.35f, 0.35f, 0.35f}},
      {&limb, {-0.33f, 1.15f, 0}, {0.15f, 0.6f, 0.15f}},
      {&limb, {0.33f, 1.15f, 0}, {0.15f, 0.6f, 0.15f}},
      {&limb, {-0.14f, 0.4f, 0}, {0.18f, 0.8f, 0.18f}},
      {&limb, {0.14f, 0.4f, 0}, {0.18f, 0.8f, 0.18f}},
      {&box, {-0.33f, 0.8f, 0.05f}, {0.12f, 0.12f, 0.12f}},
      {&box, {0.33f, 0.8f, 0.05f}, {0.12f, 0.12f, 0.12f}},
      {&box, {-0.14f, 0.02f, 0.05f}, {0.2f, 0.08f, 0.3f}},
      {&box, {0.14f, 0.02f, 0.05f}, {0.2f, 0.08f, 0.3f}},
  };
  // Eight columns and ten rows: figure 13 is in column 5 of row 1, at x = 2, z = 8.5. The row
  // spacing is tied to the distance Shamble adds when a figure starts again.
  for (int i = 0; i < 80; ++i) {
    GameObject& fig = e.scene().CreateObject("Figure" + std::to_string(i));
    fig.transform().localPosition =
        Vec3(-4.5f + static_cast<float>(i % 8) * 1.3f, 0, 4 + static_cast<float>(i / 8) * 4.5f);
    fig.transform().setLocalEulerAngles(Vec3(0, 180, 0));
    fig.AddComponent<Shamble>();
    const Color tint{0.6f + 0.05f * static_cast<float>(i % 8), 0.7f, 0.6f, 1};
    for (int k = 0; k < 10; ++k)
      Part(e, "Part", &fig.transform(), *parts[k].mesh, parts[k].at, parts[k].scale, tint);
    // The head is 0.35 deep, so its front lies 0.175 from the middle; at 0.19 the mask sits just
    // clear of it and is not buried in the box.
    GameObject& m = e.scene().CreateObject("Mask", &fig.transform());
    // On the face, which the half turn points at the camera.
    m.transform().localPosition = Vec3(0, 1.65f, 0.19f);
    auto& s = m.AddComponent<SpriteRenderer>();
    s.sprite = mask;
    s.size = Vec2(0.4f, 0.4f);
  }
  for (int i = 0; i < 4; ++i) {
    GameObject& sparks = e.scene().CreateObject("Sparks");
    sparks.transform().localPosition =
        Vec3(-3 + 2.0f * static_cast<float>(i), 1, 8 + 6.0f * static_cast<float>(i));
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.settings.burstCount = 60;
    ps.settings.lifetime = 1.0f;
    ps.settings.sizeStart = 0.3f;
    // Two of the four effects blend additively and two do not, so the timing covers both kinds.
    ps.settings.additive = i % 2 == 0;
    sparks.AddComponent<Sparks>().every = 0.25f;
  }

  GameObject& ui = e.scene().CreateObject("Canvas");
  ui.AddComponent<Canvas>();
  const Sprite icon = RoundIcon();
  for (int i = 0; i < 30; ++i) {
    // Six columns and five rows, filled from the left: icon 8 is in column 2 of row 1, at (0.42,
    // 0.89).
    const Vec2 anchor(0.1f + 0.16f * static_cast<float>(i % 6),
                      0.95f - 0.06f * static_cast<float>(i / 6));
    RectTransform& rt =
        Element(e, "Icon" + std::to_string(i), ui, anchor, Vec2(48, 48), Vec2(-40, 0));
    auto& img = rt.gameObject().AddComponent<UIImage>();
    img.sprite = icon;
    // Every third icon fills radially and the rest keep the default method, so both are measured.
    if (i % 3 == 0) img.fillMethod = FillMethod::Radial360;
    rt.gameObject().AddComponent<Filler>();
    // Multiplying by 37 gives 30 different texts of one to four digits, from 0 to 1073.
    Label(e, "Count" + std::to_string(i), ui, anchor, Vec2(90, 40), std::to_string(i * 37), 26)
        .align = TextAlign::Left;
  }
}

}  // namespace apps
