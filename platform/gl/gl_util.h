// Small OpenGL ES 3 helpers shared by the renderer's passes: shader programs, textures and a
// buffer of quad indices. Only GLES 3.0 calls, so the same code runs on WebGL2.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

// Compiles and links a program from GLSL ES 3.00 sources with the attribute locations fixed in
// the sources; on failure returns 0 and the compiler's message in `error`.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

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
