/*
 * Builds shader programs, uploads textures and makes quad indices for the renderer's passes.
 * BuildPrograms hands all its work to the driver in one loop and reads the results in a second,
 * turning to CompileFailure only for a program that did not link. UploadRgba and UploadRed both
 * end in Upload, which leaves the new texture bound on the active unit, so a caller that tracks
 * bindings must forget the old one.
 */
#include "platform/gl/gl_util.h"

#include <map>
#include <utility>

namespace engine::gl {
namespace {

// The compiler's message for a shader that failed, or empty.
std::string CompileFailure(GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  GLint type = 0;
  glGetShaderiv(shader, GL_SHADER_TYPE, &type);
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  return std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
}

GLuint Upload(GLenum internalFormat, GLenum format, int width, int height, const void* texels) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Rows arrive tightly packed. Under GL's default alignment of 4, a one-channel row 5 texels wide
  // would be read as 8 bytes and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
               GL_UNSIGNED_BYTE, texels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return tex;
}

}  // namespace

std::vector<GLuint> BuildPrograms(const std::vector<ProgramSource>& sources,
                                  std::vector<std::string>& errors) {
  std::map<std::pair<GLenum, std::string>, GLuint> shaders;
  auto shader = [&](GLenum type, const std::string& source) {
    // A source not met before gets a 0 entry, which no real shader has, and the reference stores
    // the new id straight into the map.
    GLuint& id = shaders[{type, source}];
    if (id == 0) {
      id = glCreateShader(type);
      const char* text = source.c_str();
      glShaderSource(id, 1, &text, nullptr);
      glCompileShader(id);
    }
    return id;
  };
  struct Linked {
    GLuint program, vertex, fragment;
  };
  std::vector<Linked> linked;
  for (const ProgramSource& source : sources) {
    Linked l{glCreateProgram(), shader(GL_VERTEX_SHADER, source.vertex),
             shader(GL_FRAGMENT_SHADER, source.fragment)};
    glAttachShader(l.program, l.vertex);
    glAttachShader(l.program, l.fragment);
    glLinkProgram(l.program);
    linked.push_back(l);
  }

  std::vector<GLuint> programs;
  errors.assign(sources.size(), {});
  for (std::size_t i = 0; i < linked.size(); ++i) {
    const Linked& l = linked[i];
    GLint ok = 0;
    glGetProgramiv(l.program, GL_LINK_STATUS, &ok);
    if (!ok) {
      // A shader that failed to compile also fails the link, so its message comes first and the
      // link log serves only when both compiled. The shaders must still exist here.
      errors[i] = CompileFailure(l.vertex);
      if (errors[i].empty()) errors[i] = CompileFailure(l.fragment);
      if (errors[i].empty()) {
        char log[2048] = {};
        glGetProgramInfoLog(l.program, sizeof log, nullptr, log);
        errors[i] = std::string("link: ") + log;
      }
      glDeleteProgram(l.program);
    }
    // Failures are pushed too, so index i matches in sources, programs and errors.
    programs.push_back(ok ? l.program : 0);
  }
  // A linked program keeps what it needs; the shaders go with the last program holding them.
  for (const auto& [key, id] : shaders) glDeleteShader(id);
  return programs;
}

std::string WithDefine(const char* source, const char* name) {
  std::string s = source;
  // GLSL wants "#version" first, so the define goes after the first line end, or at the very end
  // if there is none.
  const std::size_t eol = s.find('\n');
  s.insert(eol == std::string::npos ? s.size() : eol + 1, std::string("#define ") + name + "\n");
  return s;
}

GLuint UploadRgba(int width, int height, const std::uint8_t* rgba) {
  std::vector<std::uint8_t> premultiplied(
      rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < premultiplied.size(); i += 4) {
    // Adding 127 rounds to nearest: 101 at alpha 128 is 12928 / 255, about 50.7, and gives 51.
    // Alpha 255 changes nothing.
    const unsigned a = premultiplied[i + 3];
    for (std::size_t k = 0; k < 3; ++k)
      premultiplied[i + k] = static_cast<std::uint8_t>((premultiplied[i + k] * a + 127) / 255);
  }
  return Upload(GL_RGBA8, GL_RGBA, width, height, premultiplied.data());
}

GLuint UploadRed(int width, int height, const std::uint8_t* texels) {
  return Upload(GL_R8, GL_RED, width, height, texels);
}

std::vector<std::uint32_t> QuadIndices(int quads) {
  std::vector<std::uint32_t> out;
  out.reserve(static_cast<std::size_t>(quads) * 6);
  for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(quads); ++q) {
    // Quad 2 starts at vertex 8 and gives 8 9 10, 8 10 11.
    const std::uint32_t v = q * 4;
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out.push_back(v + k);
  }
  return out;
}

}  // namespace engine::gl
