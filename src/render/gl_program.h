#pragma once
// A linked GLSL program with cached uniform locations. GL types stay in the render folder.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/core/math.h"

namespace render {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with `error` holding the driver's log, prefixed with `name`.
  bool build(const std::string& name, const char* vertexSource, const char* fragmentSource,
             std::string& error);
  void use() const { glUseProgram(program_); }
  GLint location(const char* uniform);

  void set(const char* uniform, int value) { glUniform1i(location(uniform), value); }
  void set(const char* uniform, float value) { glUniform1f(location(uniform), value); }
  void set(const char* uniform, const engine::Vec2& v) { glUniform2f(location(uniform), v.x, v.y); }
  void set(const char* uniform, const engine::Vec3& v) {
    glUniform3f(location(uniform), v.x, v.y, v.z);
  }
  void set(const char* uniform, const engine::Vec4& v) {
    glUniform4f(location(uniform), v.x, v.y, v.z, v.w);
  }
  void set(const char* uniform, const engine::Color& c) {
    glUniform4f(location(uniform), c.r, c.g, c.b, c.a);
  }
  void set(const char* uniform, const engine::Mat4& m);
  void set(const char* uniform, const glm::mat3& m);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace render
