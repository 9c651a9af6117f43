/*
 * Builds a GLSL program from two sources and sets its uniforms by name. build() compiles both
 * stages, links them and reports the first failure; location() asks the driver once per name and
 * remembers the answer. The set() calls write to whichever program is current, so use() must come
 * first.
 */
#include "render/gl_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace render {

namespace {

GLuint compile(GLenum kind, const char* source, std::string& log) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so reading the text as a string finds a terminator even when the driver
    // has no log.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    log = text.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
  std::string log;
  GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vertex) {
    error = name + " vertex shader: " + log;
    return false;
  }
  GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fragment) {
    glDeleteShader(vertex);
    error = name + " fragment shader: " + log;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // The program keeps attached shaders alive; deleting them here lets them go along with it.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program_, length, nullptr, text.data());
    error = name + " link: " + text.data();
    glDeleteProgram(program_);
    // Zeroed so the destructor does not delete the same program again.
    program_ = 0;
    return false;
  }
  return true;
}

GLint GlProgram::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const GLint at = glGetUniformLocation(program_, uniform);
  // A missing uniform's -1 is remembered too; GL ignores values set at -1.
  locations_.emplace(uniform, at);
  return at;
}

void GlProgram::set(const char* uniform, const engine::Mat4& m) {
  glUniformMatrix4fv(location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

void GlProgram::set(const char* uniform, const glm::mat3& m) {
  glUniformMatrix3fv(location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace render
