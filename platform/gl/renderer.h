// The OpenGL ES 3 renderer: the theme's background canvases, the world (meshes with light and
// fog, pictures, particles), the weapon in view space, then the user interface over it all.
// Needs a current GLES 3.0 (or WebGL2) context for its whole life.
#pragma once

#include <memory>

#include "platform/engine.h"

namespace engine {

class Renderer {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the current scene into the bound framebuffer of widthPx x heightPx pixels.
  void Draw(int widthPx, int heightPx);

  // What the last Draw did.
  struct Stats {
    int drawCalls = 0;
    int meshInstances = 0;
    int culled = 0;  // meshes out of view, not drawn
    int pictures = 0;
    int particles = 0;
    int uiQuads = 0;
  };
  const Stats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
