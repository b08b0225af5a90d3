// Small OpenGL ES 3 helpers shared by the renderer's passes: shader programs, textures and a
// buffer of quad indices. Only GLES 3.0 calls, so the same code runs on WebGL2.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

struct ProgramSource {
  std::string vertex, fragment;  // GLSL ES 3.00, attribute locations fixed in the sources
};
// Compiles and links every program, each shader source once, and asks for the outcomes only
// when all of them are with the driver, so a browser compiles them side by side instead of
// waiting on each in turn. One id per source, 0 where it failed with the compiler's message in
// `errors` (empty on success).
std::vector<GLuint> BuildPrograms(const std::vector<ProgramSource>& sources,
                                  std::vector<std::string>& errors);

// The source with "#define NAME" right after its "#version" line.
std::string WithDefine(const char* source, const char* name);

// An RGBA texture (rows from the top) with mipmaps, colours premultiplied by alpha on the way
// in so that filtering never darkens the edges of cut-out pictures.
GLuint UploadRgba(int width, int height, const std::uint8_t* rgba);
// A one-channel texture with mipmaps (the font's distance field).
GLuint UploadRed(int width, int height, const std::uint8_t* texels);

// Indices 0 1 2, 0 2 3 for each of `quads` quads of four vertices.
std::vector<std::uint32_t> QuadIndices(int quads);

}  // namespace engine::gl
