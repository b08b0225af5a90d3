// The renderer's GLSL ES 3.00 programs. Colours leave every fragment shader premultiplied by
// alpha: blending is (1, 1 - alpha), or (1, 1) for additive light.
#pragma once

namespace engine::gl {

// Meshes, one instance per renderer: a model matrix and a tint per instance, read from a block
// of up to kInstancesPerDraw instances that the renderer points at each draw's part of one
// buffer (so a frame uploads its instances once). Normals turn with
// the cofactors of the model's 3x3 part (the inverse transpose up to scale), which stays right
// under uneven and mirroring scales. The light is worked out per vertex (the game's meshes are
// flat-faced, so per pixel would give the same picture at many times the cost); the fog factor
// is interpolated unclamped and clamped per pixel, so long road triangles fade exactly.
inline constexpr int kInstancesPerDraw = 200;  // 80 bytes each: within the 16 KB of any block
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
struct Instance {
  mat4 model;
  vec4 tint;
};
layout(std140) uniform Instances {
  Instance uInstances[200];
};
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
uniform vec2 uFogRange;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
  mat4 model = uInstances[gl_InstanceID].model;
  vec4 tint = uInstances[gl_InstanceID].tint;
  vec4 view = uView * (model * vec4(aPosition, 1.0));
  vec3 light = vec3(1.0);
  if (uLit > 0.5) {
    vec3 x = model[0].xyz, y = model[1].xyz, z = model[2].xyz;
    mat3 cofactors = mat3(cross(y, z), cross(z, x), cross(x, y));
    vec3 n = cofactors * aNormal * sign(dot(x, cross(y, z)));
    n = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    light = uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
  }
  vColor = vec4(aColor.rgb * tint.rgb * light, aColor.a * tint.a);
  vUv = aUv;
  vFog = (view.z - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4);
  gl_Position = uProjection * view;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform sampler2D uTexture;
uniform float uFog;
uniform vec3 uFogColor;
uniform float uAdditive;
out vec4 outColor;
void main() {
#ifdef TEXTURED
  vec4 texel = texture(uTexture, vUv);
#else
  vec4 texel = vec4(1.0);
#endif
  vec3 rgb = vColor.rgb * texel.rgb;
  float a = vColor.a * texel.a;
  if (uFog > 0.5) {
    float f = clamp(vFog, 0.0, 1.0);
    rgb = uAdditive > 0.5 ? rgb * (1.0 - f) : mix(rgb, uFogColor, f);
  }
  outColor = vec4(rgb * vColor.a, uAdditive > 0.5 ? 0.0 : a);
}
)";

// Pictures and particles in the world: corners already placed, in world space.
inline constexpr const char* kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
  vec4 view = uView * vec4(aPosition, 1.0);
  vUv = aUv;
  vColor = aColor;
  vDepth = view.z;
  gl_Position = uProjection * view;
}
)";

inline constexpr const char* kBillboardFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform float uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uAdditive;
out vec4 outColor;
void main() {
  vec4 c = texture(uTexture, vUv) * vec4(vColor.rgb * vColor.a, vColor.a);
  if (c.a <= 0.002) discard;
  if (uFog > 0.5) {
    float f = clamp((vDepth - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    c.rgb = uAdditive > 0.5 ? c.rgb * (1.0 - f) : mix(c.rgb, uFogColor * c.a, f);
  }
  if (uAdditive > 0.5) c.a = 0.0;
  outColor = c;
}
)";

// The user interface in screen pixels, in a program per UIShade: plain pictures (PICTURE),
// pictures with the radial fill (RADIAL), distance-field text with its outline (TEXT), or all of
// them chosen per quad (MIXED). Pictures read unit 0, texts the font atlas on unit 1.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aLocal;
layout(location = 5) in float aParam;
layout(location = 6) in float aMode;
uniform vec2 uScreen;
uniform float uDepth;  // 1 puts the quads at the far plane, behind everything in the world
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vLocal;
out float vParam;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vLocal = aLocal;
  vParam = aParam;
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, uDepth, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vLocal;
in float vParam;
in float vMode;
uniform sampler2D uTexture;
uniform sampler2D uFont;
out vec4 outColor;
const float kTurn = 6.28318530718;
vec4 Text() {
  float d = texture(uFont, vUv).r;
  float soft = max(fwidth(d) * 0.75, 1e-3);
  float fill = smoothstep(0.5 - soft, 0.5 + soft, d) * vColor.a;
  float edge = 0.5 - vParam;
  float ring = vParam > 0.0 ? smoothstep(edge - soft, edge + soft, d) * vOutline.a : 0.0;
  // The fill over its outline, premultiplied.
  vec3 rgb = vColor.rgb * fill + vOutline.rgb * ring * (1.0 - fill);
  float a = fill + ring * (1.0 - fill);
  if (a <= 0.002) discard;
  return vec4(rgb, a);
}
vec4 Picture(bool radial) {
  if (radial && vParam < 1.0) {
    // Clockwise from twelve o'clock.
    float angle = atan(vLocal.x, vLocal.y);
    if (angle < 0.0) angle += kTurn;
    if (angle > vParam * kTurn) discard;
  }
  return texture(uTexture, vUv) * vec4(vColor.rgb * vColor.a, vColor.a);
}
void main() {
#if defined(TEXT)
  outColor = Text();
#elif defined(RADIAL)
  outColor = Picture(true);
#elif defined(MIXED)
  outColor = vMode > 0.5 ? Text() : Picture(true);
#else
  outColor = Picture(false);
#endif
}
)";

}  // namespace engine::gl
