#pragma once
// The UI typeface's signed-distance atlas as a GL texture. Metrics and layout are the engine's
// (platform::UiFont), so what is drawn is where a headless run measures it.

#include <epoxy/gl.h>

#include <string>

#include "platform/ui/ui_font.h"

namespace app {

class GlFont {
 public:
  GlFont() = default;
  ~GlFont();
  GlFont(const GlFont&) = delete;
  GlFont& operator=(const GlFont&) = delete;

  // Bakes and uploads the UI font's atlas; false with one line in `error` when there is no font.
  bool Load(std::string& error);
  GLuint texture() const { return texture_; }
  const platform::UiFont* face() const { return face_; }

 private:
  GLuint texture_ = 0;
  const platform::UiFont* face_ = nullptr;
};

}  // namespace app
