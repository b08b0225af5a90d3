// The OpenGL ES 3 renderer: the theme's background canvases, the world (meshes with light and
// fog, pictures, particles), the weapon in view space, then the user interface over it all.
// Needs a current GLES 3.0 (or WebGL2) context for its whole life.
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"

namespace engine {

// What the game chooses for the renderer: the TrueType files of its regular and bold text, or
// an atlas baked from them beforehand (SaveFontAtlas), which is used instead when given.
struct RendererOptions {
  std::string regularFont;
  std::string boldFont;
  std::string bakedFontAtlas;
};

class Renderer {
 public:
  Renderer(Engine& engine, RendererOptions options);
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
