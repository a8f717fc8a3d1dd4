/*
 * Turns vertex and fragment source text into a linked GL program and looks up its uniforms. Build
 * compiles one stage after the other and links only once both have compiled, and the stage that
 * fails is named in the error text. Location then answers repeated queries from a map, so the
 * driver is asked once per key.
 */
#include "app/gl_program.h"

#include <vector>

namespace app {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string& log) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so an absent log still reads as an empty string.
    std::vector<char> text(size_t(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, text.data());
    log = text.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* name, const char* vertex, const char* fragment,
                      std::string& error) {
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
  if (!vs) {
    error = std::string("shader ") + name + " (vertex): " + log;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string("shader ") + name + " (fragment): " + log;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // GL only marks an attached shader for deletion; it goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(size_t(len > 1 ? len : 1));
    glGetProgramInfoLog(program_, len, nullptr, text.data());
    error = std::string("shader ") + name + " (link): " + text.data();
    return false;
  }
  return true;
}

GLint GlProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, uniform);
  // A result of -1, for a uniform the linker dropped, is cached too; GL ignores writes to it.
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace app
