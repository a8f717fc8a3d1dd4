#pragma once
// The UI's typeface: a TrueType font read with stb_truetype, its glyph metrics and the layout of
// text runs, with no GL in sight, so a headless run and the tests can tell where a label's letters
// fall. A renderer asks BakeSdf for a signed-distance atlas of the same glyphs, which draws crisp
// letters and outlines at any size.
//
// The typeface is a bold rounded sans (Comfortaa Bold from fonts-comfortaa), found at a fixed
// place as Debian installs it; when it is missing a plainer font that is there stands in.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/ui_draw_list.h"

namespace platform {

class UiFont {
 public:
  // Where the typeface is looked for, in order of preference.
  static const std::vector<std::string>& CandidatePaths();
  // The first candidate that loads, read once on first use; null when none does (said once on
  // standard error).
  static const UiFont* Default();

  UiFont();
  ~UiFont();
  UiFont(const UiFont&) = delete;
  UiFont& operator=(const UiFont&) = delete;

  // False with one line in `error` when the file is missing or not a font.
  bool Load(const std::string& path, std::string& error);
  const std::string& path() const { return path_; }

  // One glyph placed by Layout, in the run's box units: `ink` is the letter's own outline box,
  // `quad` the atlas cell around it (the ink grown by the distance field's padding).
  struct Glyph {
    glm::vec2 inkMin, inkMax;
    glm::vec2 quadMin, quadMax;
    glm::vec2 uvMin, uvMax;  // atlas coordinates of quadMin / quadMax (v up)
  };
  // The glyphs of a run, placed by its alignment in its box's own units (origin at the box's
  // (0, 0) corner); lines split at '\n', each fontSize high. uv is zero until BakeSdf has run.
  void Layout(const UiTextRun& run, std::vector<Glyph>& out) const;
  // Width of one line of text at a font size, in the same units.
  float LineWidth(std::string_view line, float fontSize) const;
  // The canvas box that holds a run's letters, grown by its outline; false for a run with no
  // visible letter.
  bool InkBounds(const UiTextRun& run, glm::vec2& min, glm::vec2& max) const;

  // The signed-distance atlas: one byte per texel, rows from the bottom; 128 is the letters'
  // edge, and one byte step is 1 / kSdfStep of a baked pixel.
  struct Atlas {
    int size = 0;
    std::vector<uint8_t> texels;
  };
  // Bakes the atlas (once; later calls return the same) and fills in every glyph's uv.
  const Atlas& BakeSdf() const;
  // Distance-field units per box unit of a run at this font size: how far outside the edge an
  // outline `w` box units wide reaches in the atlas's byte scale is w * this.
  float SdfBytesPerUnit(float fontSize) const;

  static constexpr float kBakePixels = 48.0f;
  static constexpr int kPadding = 8;
  static constexpr float kSdfStep = 14.0f;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

}  // namespace platform
