#include "platform/gl/gl_util.h"

namespace engine::gl {
namespace {

GLuint Compile(GLenum type, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Upload(GLenum internalFormat, GLenum format, int width, int height, const void* texels) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
               GL_UNSIGNED_BYTE, texels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return tex;
}

}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

std::string WithDefine(const char* source, const char* name) {
  std::string s = source;
  const std::size_t eol = s.find('\n');
  s.insert(eol == std::string::npos ? s.size() : eol + 1, std::string("#define ") + name + "\n");
  return s;
}

GLuint UploadRgba(int width, int height, const std::uint8_t* rgba) {
  std::vector<std::uint8_t> premultiplied(
      rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < premultiplied.size(); i += 4) {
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
    const std::uint32_t v = q * 4;
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out.push_back(v + k);
  }
  return out;
}

}  // namespace engine::gl
