#include "app/gl_font.h"

namespace app {

GlFont::~GlFont() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool GlFont::Load(std::string& error) {
  face_ = platform::UiFont::Default();
  if (!face_) {
    error = "no UI font (install fonts-comfortaa)";
    return false;
  }
  const platform::UiFont::Atlas& atlas = face_->BakeSdf();
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size, atlas.size, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.texels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // A distance field is read between texels, never mipmapped: its value is the edge, not a colour.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

}  // namespace app
