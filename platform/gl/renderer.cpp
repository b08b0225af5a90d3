#include "platform/gl/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "platform/font_atlas.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/shaders.h"
#include "platform/particles.h"
#include "platform/render_math.h"
#include "platform/ui_batch.h"

namespace engine {
namespace {

constexpr int kMaxQuads = 1 << 16;  // per pass, pictures and particles or UI
constexpr float kWeaponNear = 0.01f;
constexpr float kWeaponDepthSlice = 1.0f / 64;  // of the depth range, in front of the world

// Per-instance data of the mesh program, as its uniform block lays it out (std140).
struct Instance {
  Mat4 model;
  Color tint;
};
static_assert(sizeof(Instance) == 20 * sizeof(float));

struct BillboardVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

// Drawn in this order; the view-space passes come after the depth buffer is cleared.
enum Pass { kOpaque, kBlended, kViewOpaque, kViewBlended };

struct MeshKey {
  int pass = kOpaque;
  const Mesh* mesh = nullptr;
  const SpriteAsset* texture = nullptr;
  // When the renderer first met the mesh and the texture: sorting by these rather than by
  // address keeps the draw order, and so the picture, the same from one run to the next.
  std::uint64_t meshSeen = 0, textureSeen = 0;
  bool lit = true;
  bool fog = true;
  bool additive = false;
  // Within a pass untextured meshes come first: the program changes at most once.
  auto Tie() const {
    return std::make_tuple(pass, texture != nullptr, meshSeen, textureSeen, lit, fog, additive);
  }
  bool operator<(const MeshKey& o) const { return Tie() < o.Tie(); }
  bool operator==(const MeshKey& o) const { return Tie() == o.Tie(); }
};

// Sorted by key, and within a key in the order collected (`instance` indexes the frame's
// instances), without moving the instances themselves.
struct MeshItem {
  MeshKey key;
  int instance = 0;
  bool operator<(const MeshItem& o) const {
    return key == o.key ? instance < o.instance : key < o.key;
  }
};

struct PictureItem {
  float depth = 0;
  const SpriteAsset* sprite = nullptr;
  bool fog = true;
  bool additive = false;
  std::array<BillboardVertex, 4> quad;
};

struct BillboardRun {
  const SpriteAsset* sprite = nullptr;  // null: the particle dot
  bool fog = true;
  bool additive = false;
  int firstQuad = 0;
  int quadCount = 0;
};

// One draw of a mesh: items [first, last) of the sorted list, whose instances lie at `offset`
// bytes in the frame's instance buffer.
struct MeshDraw {
  int first = 0, last = 0;
  GLintptr offset = 0;
};

struct GpuMesh {
  std::weak_ptr<const Mesh> source;
  std::uint64_t seen = 0;  // order of first use
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  bool indexed = false;
  Vec3 centre{0, 0, 0};  // bounding sphere in the mesh's space
  float radius = 0;
};

struct GpuTexture {
  std::weak_ptr<const SpriteAsset> source;
  std::uint64_t seen = 0;  // order of first use
  GLuint texture = 0;
  bool owned = false;   // an empty picture borrows the white texture
  bool opaque = false;  // every texel fully opaque
};

// Translation * rotation * scale, built at once rather than by multiplying three matrices.
Mat4 LocalMatrix(const Transform& t) {
  const glm::mat3 r = glm::mat3_cast(t.localRotation);
  return Mat4(Vec4(r[0] * t.localScale.x, 0), Vec4(r[1] * t.localScale.y, 0),
              Vec4(r[2] * t.localScale.z, 0), Vec4(t.localPosition, 1));
}

Image SoftDot(int size) {
  Image img;
  img.width = img.height = size;
  img.rgba.resize(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
      const float a = (1 - r) * (1 - r) * (1 + 2 * r);  // smooth to the rim
      std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * size + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
    }
  return img;
}

// The GL state the passes switch between, so that a call that would change nothing is not
// made: in a browser each call crosses into JavaScript and is checked again by WebGL.
class StateCache {
 public:
  void Forget() { *this = StateCache(); }
  void Blend(bool on) {
    if (Changed(blend_, on)) on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  }
  void DepthTest(bool on) {
    if (Changed(depthTest_, on)) on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  }
  void DepthMask(bool on) {
    if (Changed(depthMask_, on)) glDepthMask(on ? GL_TRUE : GL_FALSE);
  }
  // The texture of unit 0, the active unit whenever the passes draw.
  void Texture(GLuint texture) {
    if (Changed(texture_, texture)) glBindTexture(GL_TEXTURE_2D, texture);
  }
  void TextureBoundElsewhere() { texture_ = -1; }
  // A float uniform of the program in use.
  void Uniform(GLint location, float value, float& last) {
    if (last != value) {
      glUniform1f(location, value);
      last = value;
    }
  }

 private:
  template <class T>
  static bool Changed(std::int64_t& known, T now) {
    const auto v = static_cast<std::int64_t>(now);
    if (known == v) return false;
    known = v;
    return true;
  }
  std::int64_t blend_ = -1, depthTest_ = -1, depthMask_ = -1, texture_ = -1;
};

}  // namespace

struct Renderer::Impl {
  Impl(Engine& e, RendererOptions o) : engine(e), options(std::move(o)) {}
  Engine& engine;
  RendererOptions options;
  Stats stats;

  // The mesh program without and with a texture: sampling a white texel for every untextured
  // fragment is a real cost on a software rasteriser.
  struct MeshProgram {
    GLuint id = 0;
    GLint view, projection, texture, toLight, lightColor, ambient, lit, fog, fogColor, fogRange,
        additive;
    float lastLit, lastFog, lastAdditive;  // what the uniforms hold while the program is in use
  };
  MeshProgram meshPrograms[2]{};
  GLuint billboardProgram = 0;
  struct {
    GLint view, projection, texture, fog, fogColor, fogRange, additive;
    float lastFog, lastAdditive;
  } bu{};
  // The interface programs, by UIShade.
  struct UiProgram {
    GLuint id = 0;
    GLint screen, depth, texture, font;
  };
  UiProgram uiPrograms[4]{};

  GLuint white = 0, dot = 0, font = 0;
  GLuint repeatSampler = 0, clampSampler = 0;
  GLuint quadIndices = 0;
  GLuint billboardVao = 0, billboardVbo = 0;
  // The quads behind the world and those over it, each in a buffer of its own that is uploaded
  // again only when its quads changed: the backdrop never changes in play.
  struct UiBuffer {
    GLuint vao = 0, vbo = 0;
    std::vector<UIVertex> uploaded;
  };
  UiBuffer uiBehind, uiOver;
  FontAtlas atlas;
  bool haveFont = false;

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const SpriteAsset*, GpuTexture> textures;
  std::uint64_t firstUses = 0;
  std::uint64_t drawn = 0;

  // Scratch kept between frames so that a steady scene allocates nothing.
  std::vector<MeshItem> items;
  std::vector<Instance> collected;  // in the scene's order
  std::vector<MeshDraw> draws;
  std::vector<std::uint8_t> instanceBytes;
  // Every mesh instance of a frame goes up in one upload; each draw reads its part as the
  // uniform block. The buffer only grows.
  GLuint instanceBuffer = 0;
  std::size_t instanceRoom = 0;
  GLint blockAlignment = 256;
  std::vector<PictureItem> pictures;
  std::vector<const ParticleSystem*> systems;
  std::vector<BillboardVertex> billboard;
  std::vector<BillboardRun> billboardRuns;
  std::vector<Graphic*> graphics;
  UIBatch behind, over;
  StateCache state;

  Mat4 view{1};
  struct {
    float fovY = 60, aspect = 1, nearClip = 0.1f, farClip = 100;
  } frustum;

  void Init();
  void BuildPrograms();
  void LoadFont();
  void MakeSamplers();
  void MakeQuadBuffers();
  void Destroy();
  GLuint TextureFor(const Sprite& sprite) { return sprite ? Upload(sprite).texture : white; }
  GpuTexture& Upload(const Sprite& sprite);
  GLuint TextureOf(const SpriteAsset* sprite) const;
  GpuMesh& EnsureMesh(const MeshRef& mesh);
  void Purge();

  void Collect(GameObject& obj, const Mat4& parent);
  void UploadInstances();
  void DrawMeshes(int firstPass, int lastPass, const Mat4& projection);
  void DrawBillboards(const Mat4& projection, Vec3 cameraRight, Vec3 cameraUp);
  // Behind the world: at the far plane, only where no opaque mesh was drawn.
  void DrawUi(const UIBatch& batch, UiBuffer& gpu, int width, int height, bool behindWorld);
  void SetFogShade(GLint fogColor, GLint fogRange);
  float FogOn(bool materialFog) const;
};

void Renderer::Impl::Init() {
  BuildPrograms();
  const std::uint8_t whiteTexel[4] = {255, 255, 255, 255};
  white = gl::UploadRgba(1, 1, whiteTexel);
  const Image dotImage = SoftDot(64);
  dot = gl::UploadRgba(dotImage.width, dotImage.height, dotImage.rgba.data());
  LoadFont();
  MakeSamplers();
  MakeQuadBuffers();
  if (const GLenum err = glGetError(); err != GL_NO_ERROR)
    engine.log().Write("renderer: GL error " + std::to_string(err) + " while starting");
}

// Compiles every program and looks its uniforms up by name.
void Renderer::Impl::BuildPrograms() {
  std::vector<gl::ProgramSource> sources;
  for (const char* shade : {"PLAIN", "TEXTURED"})
    sources.push_back({gl::kMeshVertex, gl::WithDefine(gl::kMeshFragment, shade)});
  sources.push_back({gl::kBillboardVertex, gl::kBillboardFragment});
  const char* uiShades[4] = {"PICTURE", "RADIAL", "TEXT", "MIXED"};
  for (const char* shade : uiShades)
    sources.push_back({gl::kUiVertex, gl::WithDefine(gl::kUiFragment, shade)});
  std::vector<std::string> errors;
  const std::vector<GLuint> programs = gl::BuildPrograms(sources, errors);
  for (int i = 0; i < 7; ++i) {
    if (errors[i].empty()) continue;
    const char* what = i < 2 ? "mesh" : i == 2 ? "picture" : "interface";
    engine.log().Write(std::string("renderer: ") + what + " program: " + errors[i]);
  }
  meshPrograms[0].id = programs[0];
  meshPrograms[1].id = programs[1];
  billboardProgram = programs[2];
  for (int k = 0; k < 4; ++k) uiPrograms[k].id = programs[3 + k];

  auto u = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  for (MeshProgram& m : meshPrograms) {
    const GLuint p = m.id;
    m = {.id = p,
         .view = u(p, "uView"),
         .projection = u(p, "uProjection"),
         .texture = u(p, "uTexture"),
         .toLight = u(p, "uToLight"),
         .lightColor = u(p, "uLightColor"),
         .ambient = u(p, "uAmbient"),
         .lit = u(p, "uLit"),
         .fog = u(p, "uFog"),
         .fogColor = u(p, "uFogColor"),
         .fogRange = u(p, "uFogRange"),
         .additive = u(p, "uAdditive")};
  }
  const GLuint b = billboardProgram;
  bu = {.view = u(b, "uView"),
        .projection = u(b, "uProjection"),
        .texture = u(b, "uTexture"),
        .fog = u(b, "uFog"),
        .fogColor = u(b, "uFogColor"),
        .fogRange = u(b, "uFogRange"),
        .additive = u(b, "uAdditive")};
  for (UiProgram& p : uiPrograms)
    p = {.id = p.id,
         .screen = u(p.id, "uScreen"),
         .depth = u(p.id, "uDepth"),
         .texture = u(p.id, "uTexture"),
         .font = u(p.id, "uFont")};
  // Pictures read unit 0 and texts the font on unit 1, in every program for good.
  auto units = [](GLuint program, GLint texture, GLint font) {
    if (!program) return;
    glUseProgram(program);
    glUniform1i(texture, 0);
    if (font >= 0) glUniform1i(font, 1);
  };
  for (const MeshProgram& m : meshPrograms) {
    units(m.id, m.texture, -1);
    const GLuint block = m.id ? glGetUniformBlockIndex(m.id, "Instances") : GL_INVALID_INDEX;
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(m.id, block, 0);
  }
  units(billboardProgram, bu.texture, -1);
  for (const UiProgram& p : uiPrograms) units(p.id, p.texture, p.font);
  glUseProgram(0);
}

void Renderer::Impl::LoadFont() {
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  // A baked atlas (the browser's page carries one) needs no font files and no rasterising.
  haveFont = options.bakedFontAtlas.empty()
                 ? BuildFontAtlas(options.regularFont, options.boldFont, kTextBaseSize,
                                  LatinCharacters(), atlas, error)
                 : LoadFontAtlas(options.bakedFontAtlas, atlas, error);
  if (haveFont) {
    font = gl::UploadRed(atlas.width, atlas.height, atlas.texels.data());
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    engine.log().Write("renderer: font atlas " + std::to_string(atlas.width) + "x" +
                       std::to_string(atlas.height) + " in " +
                       std::to_string(static_cast<int>(ms.count())) + " ms");
    atlas.texels.clear();
    atlas.texels.shrink_to_fit();
  } else {
    engine.log().Write("renderer: no text: " + error);
  }
}

void Renderer::Impl::MakeSamplers() {
  glGenSamplers(1, &repeatSampler);
  glGenSamplers(1, &clampSampler);
  // Bilinear within the nearest mipmap: about a third less work per pixel than trilinear on a
  // software rasteriser, and the game's pictures show no bands between the levels.
  for (GLuint s : {repeatSampler, clampSampler}) {
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = s == repeatSampler ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  }
}

// The instance buffer, and the vertex layouts of pictures and interface quads over one shared
// index buffer of quads.
void Renderer::Impl::MakeQuadBuffers() {
  glGenBuffers(1, &quadIndices);
  glGenBuffers(1, &instanceBuffer);
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &blockAlignment);
  const std::vector<std::uint32_t> indices = gl::QuadIndices(kMaxQuads);

  glGenVertexArrays(1, &billboardVao);
  glGenBuffers(1, &billboardVbo);
  glBindVertexArray(billboardVao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
  {
    const auto stride = static_cast<GLsizei>(sizeof(BillboardVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BillboardVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BillboardVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BillboardVertex, color)));
  }

  for (UiBuffer* ui : {&uiBehind, &uiOver}) {
    glGenVertexArrays(1, &ui->vao);
    glGenBuffers(1, &ui->vbo);
    glBindVertexArray(ui->vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    glBindBuffer(GL_ARRAY_BUFFER, ui->vbo);
    const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
    struct Attribute {
      GLint size;
      std::size_t offset;
    };
    const Attribute attributes[] = {
        {2, offsetof(UIVertex, position)}, {2, offsetof(UIVertex, uv)},
        {4, offsetof(UIVertex, color)},    {4, offsetof(UIVertex, outline)},
        {2, offsetof(UIVertex, local)},    {1, offsetof(UIVertex, param)},
        {1, offsetof(UIVertex, mode)}};
    for (GLuint i = 0; i < std::size(attributes); ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(attributes[i].offset));
    }
  }
  glBindVertexArray(0);
}

void Renderer::Impl::Destroy() {
  Purge();
  for (auto& [key, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    const GLuint buffers[] = {m.vbo, m.ibo};
    glDeleteBuffers(2, buffers);
  }
  for (auto& [key, t] : textures)
    if (t.owned) glDeleteTextures(1, &t.texture);
  meshes.clear();
  textures.clear();
  const GLuint tex[] = {white, dot, font};
  glDeleteTextures(3, tex);
  const GLuint samplers[] = {repeatSampler, clampSampler};
  glDeleteSamplers(2, samplers);
  const GLuint buffers[] = {quadIndices, instanceBuffer, billboardVbo, uiBehind.vbo, uiOver.vbo};
  glDeleteBuffers(5, buffers);
  const GLuint vaos[] = {billboardVao, uiBehind.vao, uiOver.vao};
  glDeleteVertexArrays(3, vaos);
  for (const MeshProgram& m : meshPrograms) glDeleteProgram(m.id);
  glDeleteProgram(billboardProgram);
  for (const UiProgram& p : uiPrograms) glDeleteProgram(p.id);
}

GpuTexture& Renderer::Impl::Upload(const Sprite& sprite) {
  GpuTexture& t = textures[sprite.get()];
  if (t.texture && !t.source.expired()) return t;
  // New, or another picture now lives where a dead one did.
  if (t.owned) glDeleteTextures(1, &t.texture);
  const Image& img = sprite->image();
  t.source = sprite;
  t.seen = ++firstUses;
  const bool usable = img.width > 0 && img.height > 0 &&
                      img.rgba.size() >= static_cast<std::size_t>(img.width * img.height * 4);
  t.owned = usable;
  t.texture = usable ? gl::UploadRgba(img.width, img.height, img.rgba.data()) : white;
  if (usable) state.TextureBoundElsewhere();
  t.opaque = true;
  for (std::size_t i = 3; usable && i < img.rgba.size(); i += 4)
    if (img.rgba[i] != 255) {
      t.opaque = false;
      break;
    }
  return t;
}

GLuint Renderer::Impl::TextureOf(const SpriteAsset* sprite) const {
  if (!sprite) return white;
  auto it = textures.find(sprite);
  return it == textures.end() ? white : it->second.texture;
}

GpuMesh& Renderer::Impl::EnsureMesh(const MeshRef& mesh) {
  GpuMesh& g = meshes[mesh.get()];
  if (g.vao && !g.source.expired()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.source = mesh;
  g.seen = ++firstUses;
  Vec3 lo(mesh->vertices.front().position), hi = lo;
  for (const Vertex& v : mesh->vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  g.centre = (lo + hi) * 0.5f;
  g.radius = glm::length(hi - lo) * 0.5f;
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
               mesh->vertices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  g.indexed = !mesh->indices.empty();
  g.count = static_cast<GLsizei>(g.indexed ? mesh->indices.size() : mesh->vertices.size());
  glBindVertexArray(0);
  return g;
}

void Renderer::Impl::Purge() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      const GLuint buffers[] = {it->second.vbo, it->second.ibo};
      glDeleteBuffers(2, buffers);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.source.expired()) {
      if (it->second.owned) glDeleteTextures(1, &it->second.texture);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::Impl::Collect(GameObject& obj, const Mat4& parent) {
  if (!obj.activeInHierarchy() || !obj.drawsInSubtree()) return;
  // Worked out only for an object that draws or has children: most leaves do neither.
  std::optional<Mat4> placed;
  auto worldOf = [&]() -> const Mat4& {
    if (!placed) placed = parent * LocalMatrix(obj.transform());
    return *placed;
  };
  auto mesh = [&](MeshRenderer& m) {
    if (!m.mesh || m.mesh->vertices.empty()) return;
    const Mat4& world = worldOf();
    if (std::abs(glm::determinant(glm::mat3(world))) < 1e-12f) return;  // scaled to nothing
    const GpuMesh& g = EnsureMesh(m.mesh);
    if (!m.viewSpace) {
      // Meshes out of the camera's view cost vertex work for nothing.
      const float scale = std::max(
          {glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
      const Vec3 centre(view * (world * Vec4(g.centre, 1)));
      if (!SphereMayShow(centre, g.radius * scale, frustum.fovY, frustum.aspect, frustum.nearClip,
                         frustum.farClip)) {
        ++stats.culled;
        return;
      }
    }
    MeshKey key;
    key.mesh = m.mesh.get();
    key.meshSeen = g.seen;
    if (const MaterialAsset* mat = m.material.get()) {
      key.lit = !mat->unlit;
      key.fog = mat->fog;
      key.additive = mat->additive;
      if (mat->texture) {
        key.texture = mat->texture.get();
        key.textureSeen = Upload(mat->texture).seen;
      }
    }
    const bool blended = key.additive || m.color.a < 0.999f;
    key.pass =
        m.viewSpace ? (blended ? kViewBlended : kViewOpaque) : (blended ? kBlended : kOpaque);
    items.push_back({key, static_cast<int>(collected.size())});
    collected.push_back({world, m.color});
  };
  auto picture = [&](SpriteRenderer& s) {
    if (s.color.a <= 0) return;
    const Mat4& world = worldOf();
    PictureItem p;
    if (s.sprite) {
      TextureFor(s.sprite);
      p.sprite = s.sprite.get();
    }
    if (const MaterialAsset* mat = s.material.get()) {
      p.fog = mat->fog;
      p.additive = mat->additive;
    }
    const auto corners = PictureCorners(world, s.size);
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k)
      p.quad[static_cast<std::size_t>(k)] = {corners[static_cast<std::size_t>(k)], uvs[k], s.color};
    p.depth = (view * Vec4(Vec3(world[3]), 1)).z;
    pictures.push_back(p);
  };
  obj.ForEachComponent<Drawable>([&](Drawable& d) {
    switch (d.drawableKind) {
      case Drawable::Kind::Mesh:
        mesh(static_cast<MeshRenderer&>(d));
        break;
      case Drawable::Kind::Sprite:
        picture(static_cast<SpriteRenderer&>(d));
        break;
      case Drawable::Kind::Particles:
        if (auto& ps = static_cast<ParticleSystem&>(d); !ps.particles().empty())
          systems.push_back(&ps);
        break;
    }
  });
  const std::vector<Transform*>& children = obj.transform().children();
  if (children.empty()) return;
  const Mat4& world = worldOf();
  for (Transform* child : children) Collect(child->gameObject(), world);
}

// The fog's colour and range, the same for the whole frame.
void Renderer::Impl::SetFogShade(GLint fogColor, GLint fogRange) {
  const RenderSettings& rs = engine.renderSettings();
  glUniform3f(fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  glUniform2f(fogRange, rs.fogStart, rs.fogEnd);
}

float Renderer::Impl::FogOn(bool materialFog) const {
  return engine.renderSettings().fog && materialFog ? 1.0f : 0.0f;
}

// Splits the sorted items into draws (one a run of the same key, at most kInstancesPerDraw
// instances each) and uploads every instance of the frame at once, each draw's part starting
// where a uniform block may begin.
void Renderer::Impl::UploadInstances() {
  draws.clear();
  instanceBytes.clear();
  const auto align = static_cast<std::size_t>(std::max(blockAlignment, 1));
  const auto n = static_cast<int>(items.size());
  for (int first = 0; first < n;) {
    int last = first + 1;
    while (last < n && last - first < gl::kInstancesPerDraw &&
           items[static_cast<std::size_t>(last)].key == items[static_cast<std::size_t>(first)].key)
      ++last;
    const std::size_t offset = (instanceBytes.size() + align - 1) / align * align;
    instanceBytes.resize(offset + static_cast<std::size_t>(last - first) * sizeof(Instance));
    std::uint8_t* out = instanceBytes.data() + offset;
    for (int i = first; i < last; ++i, out += sizeof(Instance))
      std::memcpy(out,
                  &collected[static_cast<std::size_t>(items[static_cast<std::size_t>(i)].instance)],
                  sizeof(Instance));
    draws.push_back({first, last, static_cast<GLintptr>(offset)});
    first = last;
  }
  if (draws.empty()) return;
  // Every draw binds a whole block's worth, which must lie inside the buffer.
  const std::size_t needed =
      static_cast<std::size_t>(draws.back().offset) + gl::kInstancesPerDraw * sizeof(Instance);
  glBindBuffer(GL_UNIFORM_BUFFER, instanceBuffer);
  if (needed > instanceRoom) {
    instanceRoom = std::max(needed, 2 * instanceRoom);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(instanceRoom), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes.size()),
                  instanceBytes.data());
}

void Renderer::Impl::DrawMeshes(int firstPass, int lastPass, const Mat4& projection) {
  auto pass = [&](const MeshDraw& d) { return items[static_cast<std::size_t>(d.first)].key.pass; };
  auto begin = std::find_if(draws.begin(), draws.end(),
                            [&](const MeshDraw& d) { return pass(d) >= firstPass; });
  auto end =
      std::find_if(begin, draws.end(), [&](const MeshDraw& d) { return pass(d) > lastPass; });
  if (begin == end) return;
  glBindSampler(0, repeatSampler);

  MeshProgram* program = nullptr;
  GLuint boundVao = 0;
  auto use = [&](MeshProgram& m) {
    program = &m;
    glUseProgram(m.id);
    const RenderSettings& rs = engine.renderSettings();
    glUniformMatrix4fv(m.view, 1, GL_FALSE, &view[0][0]);
    glUniformMatrix4fv(m.projection, 1, GL_FALSE, &projection[0][0]);
    Vec3 toLight = -rs.lightDirection;
    toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : Vec3(0, 1, 0);
    glUniform3f(m.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(m.lightColor, rs.lightColor.r, rs.lightColor.g, rs.lightColor.b);
    glUniform3f(m.ambient, rs.ambient.r, rs.ambient.g, rs.ambient.b);
    SetFogShade(m.fogColor, m.fogRange);
    m.lastLit = m.lastFog = m.lastAdditive = -1;  // unknown: set at the first run
  };

  for (auto d = begin; d != end; ++d) {
    const MeshKey& key = items[static_cast<std::size_t>(d->first)].key;
    const bool blended = key.pass == kBlended || key.pass == kViewBlended;
    state.Blend(blended);
    state.DepthMask(!blended);
    MeshProgram& wanted = meshPrograms[key.texture ? 1 : 0];
    if (program != &wanted) use(wanted);
    if (!program->id) continue;
    const GpuMesh& g = meshes[key.mesh];
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, instanceBuffer, d->offset,
                      gl::kInstancesPerDraw * sizeof(Instance));
    // Runs of one mesh with other textures or switches share its vertex array.
    if (g.vao != boundVao) glBindVertexArray(boundVao = g.vao);
    state.Uniform(program->lit, key.lit ? 1.0f : 0.0f, program->lastLit);
    state.Uniform(program->additive, key.additive ? 1.0f : 0.0f, program->lastAdditive);
    state.Uniform(program->fog, FogOn(key.fog), program->lastFog);
    if (key.texture) state.Texture(TextureOf(key.texture));
    const GLsizei count = d->last - d->first;
    if (g.indexed) {
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, count);
    } else {
      glDrawArraysInstanced(GL_TRIANGLES, 0, g.count, count);
    }
    ++stats.drawCalls;
    stats.meshInstances += count;
  }
  state.DepthMask(true);
  state.Blend(true);
  glBindVertexArray(0);
}

void Renderer::Impl::DrawBillboards(const Mat4& projection, Vec3 cameraRight, Vec3 cameraUp) {
  billboard.clear();
  billboardRuns.clear();
  auto addQuad = [&](const std::array<BillboardVertex, 4>& quad, const SpriteAsset* sprite,
                     bool fog, bool additive) {
    if (static_cast<int>(billboard.size() / 4) >= kMaxQuads) return;
    if (billboardRuns.empty() || billboardRuns.back().sprite != sprite ||
        billboardRuns.back().fog != fog || billboardRuns.back().additive != additive)
      billboardRuns.push_back({sprite, fog, additive, static_cast<int>(billboard.size() / 4), 0});
    billboard.insert(billboard.end(), quad.begin(), quad.end());
    ++billboardRuns.back().quadCount;
  };
  // Far pictures first, so nearer ones blend over them.
  std::stable_sort(pictures.begin(), pictures.end(),
                   [](const PictureItem& a, const PictureItem& b) { return a.depth > b.depth; });
  for (const PictureItem& p : pictures) addQuad(p.quad, p.sprite, p.fog, p.additive);
  stats.pictures = static_cast<int>(pictures.size());
  const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const ParticleSystem* ps : systems) {
    for (const Particle& particle : ps->particles()) {
      const auto corners =
          FacingCorners(particle.position, ps->SizeOf(particle), cameraRight, cameraUp);
      const Color color = ps->ColorOf(particle);
      std::array<BillboardVertex, 4> quad;
      for (std::size_t k = 0; k < 4; ++k) quad[k] = {corners[k], uvs[k], color};
      addQuad(quad, nullptr, true, ps->settings.additive);
      ++stats.particles;
    }
  }
  if (billboard.empty() || !billboardProgram) return;

  glBindVertexArray(billboardVao);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboard.size() * sizeof(BillboardVertex)),
               billboard.data(), GL_STREAM_DRAW);
  glUseProgram(billboardProgram);
  glUniformMatrix4fv(bu.view, 1, GL_FALSE, &view[0][0]);
  glUniformMatrix4fv(bu.projection, 1, GL_FALSE, &projection[0][0]);
  SetFogShade(bu.fogColor, bu.fogRange);
  bu.lastFog = bu.lastAdditive = -1;
  glBindSampler(0, clampSampler);
  state.DepthMask(false);
  for (const BillboardRun& run : billboardRuns) {
    state.Texture(run.sprite ? TextureOf(run.sprite) : dot);
    state.Uniform(bu.additive, run.additive ? 1.0f : 0.0f, bu.lastAdditive);
    state.Uniform(bu.fog, FogOn(run.fog), bu.lastFog);
    glDrawElements(GL_TRIANGLES, run.quadCount * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(run.firstQuad) * 6 *
                                                 sizeof(std::uint32_t)));
    ++stats.drawCalls;
  }
  state.DepthMask(true);
  glBindVertexArray(0);
}

void Renderer::Impl::DrawUi(const UIBatch& batch, UiBuffer& gpu, int width, int height,
                            bool behindWorld) {
  if (batch.vertices.empty()) return;
  const int quads = std::min(batch.quadCount(), kMaxQuads);
  const auto drawn = static_cast<std::size_t>(quads) * 4;
  glBindVertexArray(gpu.vao);
  if (gpu.uploaded.size() != drawn ||
      std::memcmp(gpu.uploaded.data(), batch.vertices.data(), drawn * sizeof(UIVertex)) != 0) {
    gpu.uploaded.assign(batch.vertices.begin(),
                        batch.vertices.begin() + static_cast<std::ptrdiff_t>(drawn));
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(drawn * sizeof(UIVertex)),
                 gpu.uploaded.data(), GL_STREAM_DRAW);
  }
  state.DepthTest(behindWorld);  // the depth function is LEQUAL throughout
  state.DepthMask(!behindWorld);
  glBindSampler(0, clampSampler);
  const UiProgram* program = nullptr;
  for (const UIRun& run : batch.runs) {
    if (run.firstQuad >= quads) break;
    const UiProgram& wanted = uiPrograms[static_cast<int>(run.shade)];
    if (!wanted.id) continue;
    if (program != &wanted) {
      program = &wanted;
      glUseProgram(wanted.id);
      glUniform2f(wanted.screen, static_cast<float>(width), static_cast<float>(height));
      glUniform1f(wanted.depth, behindWorld ? 1.0f : 0.0f);
    }
    bool opaque = run.shade == UIShade::Picture && !run.translucent;
    if (run.texture == UITexture::Sprite) {
      state.Texture(TextureFor(run.sprite));
      opaque = opaque && textures[run.sprite.get()].opaque;
    } else {
      state.Texture(white);
    }
    // Nothing shows through an opaque picture: skip reading what is behind it.
    state.Blend(!opaque);
    const int count = std::min(run.quadCount, quads - run.firstQuad);
    glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(run.firstQuad) * 6 *
                                                 sizeof(std::uint32_t)));
    ++stats.drawCalls;
  }
  stats.uiQuads += quads;
  state.Blend(true);
  state.DepthMask(true);
  glBindVertexArray(0);
}

Renderer::Renderer(Engine& engine, RendererOptions options)
    : impl_(std::make_unique<Impl>(engine, std::move(options))) {
  impl_->Init();
}

Renderer::~Renderer() { impl_->Destroy(); }

const Renderer::Stats& Renderer::stats() const { return impl_->stats; }

void Renderer::Draw(int widthPx, int heightPx) {
  Impl& r = *impl_;
  r.stats = {};
  if (widthPx <= 0 || heightPx <= 0) return;
  if (++r.drawn % 300 == 0) r.Purge();

  Camera* camera = r.engine.mainCamera();
  const Color clear = camera ? camera->background : Color(0, 0, 0, 1);
  glViewport(0, 0, widthPx, heightPx);
  glDisable(GL_CULL_FACE);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthFunc(GL_LEQUAL);
  r.state.Forget();
  r.state.DepthTest(false);
  r.state.Blend(true);
  r.state.DepthMask(true);
  // Texts read the font on unit 1 all frame; the passes bind their pictures on unit 0.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, r.font ? r.font : r.white);
  glBindSampler(1, r.clampSampler);
  glActiveTexture(GL_TEXTURE0);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  r.engine.eventSystem().CollectGraphics(r.graphics);
  r.behind.Clear();
  r.over.Clear();
  UIFonts fonts;
  if (r.haveFont) fonts = {&r.atlas.regular, &r.atlas.bold};
  BuildUIBatches(r.graphics, fonts, r.behind, r.over);

  if (camera) {
    const Transform& t = camera->transform();
    const Quat rotation = t.rotation();
    r.view = CameraView(t.position(), rotation);
    const float aspect = static_cast<float>(widthPx) / static_cast<float>(heightPx);
    const Mat4 projection =
        CameraProjection(camera->fieldOfView, aspect, camera->nearClip, camera->farClip);

    r.frustum = {camera->fieldOfView, aspect, camera->nearClip, camera->farClip};
    r.items.clear();
    r.collected.clear();
    r.pictures.clear();
    r.systems.clear();
    for (GameObject* root : r.engine.scene().Roots()) r.Collect(*root, Mat4(1));
    std::sort(r.items.begin(), r.items.end());
    r.UploadInstances();

    r.state.DepthTest(true);
    glDepthRangef(kWeaponDepthSlice, 1);
    r.DrawMeshes(kOpaque, kOpaque, projection);
    // The background after the opaque world, so that it fills only what the world left open:
    // the same picture as drawing it first, without shading the road twice.
    r.DrawUi(r.behind, r.uiBehind, widthPx, heightPx, true);
    r.state.DepthTest(true);
    r.DrawMeshes(kBlended, kBlended, projection);
    r.DrawBillboards(projection, Right(rotation), Up(rotation));
    // The weapon: its own near plane and the front slice of the depth range, so it is always
    // over the world and never cuts into it. (Clearing the depth buffer mid-frame instead
    // costs a software rasteriser a pass over every tile.)
    glDepthRangef(0, kWeaponDepthSlice);
    const Mat4 near = CameraProjection(camera->fieldOfView, aspect,
                                       std::min(kWeaponNear, camera->nearClip), camera->farClip);
    r.DrawMeshes(kViewOpaque, kViewBlended, near);
    glDepthRangef(0, 1);
  } else {
    r.DrawUi(r.behind, r.uiBehind, widthPx, heightPx, false);
  }

  r.DrawUi(r.over, r.uiOver, widthPx, heightPx, false);
  glBindSampler(0, 0);
  glBindSampler(1, 0);
}

}  // namespace engine
