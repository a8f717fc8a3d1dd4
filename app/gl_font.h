#pragma once
// A font baked into a coverage texture with stb_truetype (DejaVu Sans), and the layout of text
// runs in box units: lines split at '\n', placed by the run's alignment, each line fontSize high.

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/ui_draw_list.h"

namespace app {

class GlFont {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  GlFont() = default;
  ~GlFont();
  GlFont(const GlFont&) = delete;
  GlFont& operator=(const GlFont&) = delete;

  // Reads and bakes the font; false with one line in `error` when the file is missing or bad.
  bool Load(const std::string& path, std::string& error);
  GLuint texture() const { return texture_; }

  struct Glyph {
    glm::vec2 p0, p1;    // box units, bottom-left and top-right
    glm::vec2 uv0, uv1;  // texture coordinates of the same corners
  };
  // The glyph quads of a run in its box's own units (origin at the box's (0, 0) corner).
  void Layout(const platform::UiTextRun& run, std::vector<Glyph>& out) const;
  // Width of one line of text at a font size, in the same units.
  float LineWidth(std::string_view line, float fontSize) const;

 private:
  struct Packed;
  int IndexOf(uint32_t codepoint) const;

  GLuint texture_ = 0;
  std::vector<unsigned char> packed_;             // stbtt_packedchar array, kept opaque here
  std::vector<std::pair<uint32_t, int>> ranges_;  // first codepoint, index of its first char
  std::vector<int> rangeSizes_;
  float ascent_ = 0;  // baked pixels above the baseline
};

}  // namespace app
