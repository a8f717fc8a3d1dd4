#pragma once
// A linked GL shader program and its uniforms by name. Needs a current GL context.

#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

namespace app {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure `error` names the program and has the driver's log.
  bool Build(const char* name, const char* vertex, const char* fragment, std::string& error);
  void Use() const { glUseProgram(program_); }
  GLint Location(const char* uniform);

  void Set(const char* u, int v) { glUniform1i(Location(u), v); }
  void Set(const char* u, float v) { glUniform1f(Location(u), v); }
  void Set(const char* u, glm::vec2 v) { glUniform2f(Location(u), v.x, v.y); }
  void Set(const char* u, glm::vec3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
  void Set(const char* u, glm::vec4 v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
  void Set(const char* u, const glm::mat4& m) {
    glUniformMatrix4fv(Location(u), 1, GL_FALSE, &m[0][0]);
  }

 private:
  GLuint program_ = 0;
  // Keyed by the literal's address: uniforms are always named by string literals.
  std::unordered_map<const char*, GLint> locations_;
};

}  // namespace app
