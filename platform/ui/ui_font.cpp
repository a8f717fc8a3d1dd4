/*
 * Loads a TrueType font, lays out text runs as glyph quads and bakes a distance-field atlas for
 * drawing them. Load measures the glyphs of a fixed set of codepoints, and measuring and layout
 * then work from that table without touching the atlas. BakeSdf fills in the texture coordinates
 * that Layout copies, so it has to run before a layout whose quads are to be textured. Positions
 * are in box units with y up, while baked cells count y downwards.
 */
#include "platform/ui/ui_font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

// Codepoint ranges the font is asked for: ASCII, Latin-1 and a few signs games show.
constexpr struct {
  uint32_t first;
  int count;
} kRanges[] = {{32, 95}, {160, 96}, {0x2026, 1}, {0x20AC, 1}, {0x2190, 4}};

constexpr int kAtlasSize = 1024;

// Decodes one UTF-8 sequence; bad bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  // At least one byte is consumed per call, so the callers' loops end even on malformed text. The
  // caller must ensure that i is inside the string.
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // The leading bits 110, 1110 and 11110 announce one, two or three further bytes. A stray
  // continuation byte matches none of them.
  int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return '?';
  // Keeps the payload bits of the lead byte. For E2 82 AC that is 2, and the two following bytes
  // build it up to 0x82 and then 0x20AC.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so an ordinary letter after a cut-off
    // sequence is still read.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 0x2) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

struct UiFont::Impl {
  struct Entry {
    int glyph = 0;              // the font's glyph index; 0 when it has none for the codepoint
    int advance = 0;            // font units
    int ink[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 in font units, y up
    // The distance-field cell in baked pixels: left, top (y down from the baseline), size.
    int cellX = 0, cellY = 0, cellW = 0, cellH = 0;
    glm::vec2 uvTop{0.0f}, uvBottom{0.0f};  // the cell's top-left and bottom-right in the atlas
  };

  std::vector<unsigned char> ttf;
  // Points into the bytes of `ttf`, which must stay in place and unchanged while the font is in
  // use.
  stbtt_fontinfo info{};
  float unitsPerLine = 1.0f;  // ascent - descent, font units
  float ascent = 0.0f;
  std::vector<Entry> entries;
  std::vector<std::pair<uint32_t, int>> ranges;  // first codepoint, index of its entry
  // Runs parallel to `ranges`: the same index gives the number of codepoints in that range.
  std::vector<int> rangeSizes;
  mutable Atlas atlas;
  mutable bool baked = false;

  int IndexOf(uint32_t cp) const {
    for (size_t r = 0; r < ranges.size(); ++r) {
      if (cp >= ranges[r].first && cp < ranges[r].first + uint32_t(rangeSizes[r])) {
        // Ranges lie back to back in `entries`: the first takes 0..94, so codepoint 233 in the
        // range from 160 lands on 95 + 73 = 168.
        int index = ranges[r].second + int(cp - ranges[r].first);
        // Glyph 0 means the font lacks the character. A space is accepted even then, since its
        // advance is all that matters.
        if (entries[size_t(index)].glyph != 0 || cp == ' ') return index;
        break;
      }
    }
    // Unknown characters fall back to '?'. If that is missing too, -1 ends the recursion and
    // callers skip the character.
    return cp == '?' ? -1 : IndexOf('?');
  }
};

UiFont::UiFont() : impl_(std::make_unique<Impl>()) {}
UiFont::~UiFont() = default;

const std::vector<std::string>& UiFont::CandidatePaths() {
  static const std::vector<std::string> paths{
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
      "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  return paths;
}

const UiFont* UiFont::Default() {
  // The search runs once per process and its result is kept, a null one included.
  static const std::unique_ptr<UiFont> font = [] {
    std::string firstError;
    for (const std::string& path : CandidatePaths()) {
      auto f = std::make_unique<UiFont>();
      std::string error;
      if (f->Load(path, error)) {
        if (path != CandidatePaths().front()) {
          std::fprintf(stderr, "sinkhole: %s; the labels use %s\n", firstError.c_str(),
                       path.c_str());
        }
        return f;
      }
      // The error of the preferred font is the one worth reporting, so later failures do not
      // replace it.
      if (firstError.empty()) firstError = error;
    }
    std::fprintf(stderr, "sinkhole: %s, and no other font was found; text is not drawn\n",
                 firstError.c_str());
    return std::unique_ptr<UiFont>();
  }();
  return font.get();
}

// Expects a fresh object: ranges and entries are appended, not reset. On failure the table stays
// empty, which makes LineWidth return 0 and Layout produce no glyphs.
bool UiFont::Load(const std::string& path, std::string& error) {
  Impl& m = *impl_;
  std::ifstream in(path, std::ios::binary);
  m.ttf.assign(std::istreambuf_iterator<char>(in), {});
  if (m.ttf.empty() ||
      !stbtt_InitFont(&m.info, m.ttf.data(), stbtt_GetFontOffsetForIndex(m.ttf.data(), 0))) {
    error = path + ": cannot read the font";
    m.ttf.clear();
    return false;
  }
  path_ = path;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&m.info, &ascent, &descent, &gap);
  m.ascent = float(ascent);
  // The descent is normally negative, so ascent 800 and descent -200 make a line of 1000 units.
  // The lower bound of 1 guards the divisions by this value.
  m.unitsPerLine = float(std::max(1, ascent - descent));
  const float bake = kBakePixels / m.unitsPerLine;
  for (const auto& r : kRanges) {
    m.ranges.emplace_back(r.first, int(m.entries.size()));
    m.rangeSizes.push_back(r.count);
    for (int k = 0; k < r.count; ++k) {
      Impl::Entry e;
      e.glyph = stbtt_FindGlyphIndex(&m.info, int(r.first) + k);
      int lsb = 0;
      stbtt_GetGlyphHMetrics(&m.info, e.glyph, &e.advance, &lsb);
      if (!stbtt_GetGlyphBox(&m.info, e.glyph, &e.ink[0], &e.ink[1], &e.ink[2], &e.ink[3])) {
        e.ink[0] = e.ink[1] = e.ink[2] = e.ink[3] = 0;
      }
      // The cell stbtt_GetGlyphSDF fills: the glyph's pixel box at the bake scale, padded.
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphBitmapBoxSubpixel(&m.info, e.glyph, bake, bake, 0, 0, &x0, &y0, &x1, &y1);
      // A glyph without ink, such as a space, keeps a cell width of 0. Layout and BakeSdf both
      // skip it by that sign, but its advance still counts.
      if (x1 > x0 && y1 > y0) {
        e.cellX = x0 - kPadding;
        e.cellY = y0 - kPadding;
        e.cellW = x1 - x0 + 2 * kPadding;
        e.cellH = y1 - y0 + 2 * kPadding;
      }
      m.entries.push_back(e);
    }
  }
  return true;
}

float UiFont::LineWidth(std::string_view line, float fontSize) const {
  const Impl& m = *impl_;
  if (m.entries.empty()) return 0.0f;
  float units = 0;
  int previous = -1;
  for (size_t i = 0; i < line.size();) {
    int idx = m.IndexOf(NextCodepoint(line, i));
    if (idx < 0) continue;
    const Impl::Entry& e = m.entries[size_t(idx)];
    // Kerning depends on the pair of glyphs, so there is none before the first one. Layout repeats
    // this walk and must stay in step with it, or centred and right-aligned lines would drift.
    if (previous >= 0) units += float(stbtt_GetGlyphKernAdvance(&m.info, previous, e.glyph));
    units += float(e.advance);
    previous = e.glyph;
  }
  return units * fontSize / m.unitsPerLine;
}

void UiFont::Layout(const UiTextRun& run, std::vector<Glyph>& out) const {
  out.clear();
  const Impl& m = *impl_;
  // Written as a negation so that a NaN font size is refused along with zero and negative ones.
  if (m.entries.empty() || !(run.fontSize > 0)) return;
  const float scale = run.fontSize / m.unitsPerLine;  // box units per font unit
  const float pixel = run.fontSize / kBakePixels;     // box units per baked pixel
  std::string_view text = run.text;
  int lines = 1;
  for (char c : text) lines += c == '\n';
  const float total = float(lines) * run.fontSize;
  // Relies on the order of the TextAlignment values, three columns to a row: MiddleRight is 5,
  // giving column 2 and row 1.
  const int col = int(run.alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = int(run.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  // The top of the text block, with y up. For a box 100 high and two lines of 30 this is 100, 80
  // or 60.
  const float top = row == 0 ? run.box.size.y : row == 1 ? (run.box.size.y + total) * 0.5f : total;
  size_t start = 0;
  for (int line = 0; line < lines; ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view s = text.substr(start, end - start);
    const float w = LineWidth(s, run.fontSize);
    float x = col == 0 ? 0.0f : col == 1 ? (run.box.size.x - w) * 0.5f : run.box.size.x - w;
    const float baseline = top - float(line) * run.fontSize - m.ascent * scale;
    int previous = -1;
    for (size_t i = 0; i < s.size();) {
      int idx = m.IndexOf(NextCodepoint(s, i));
      if (idx < 0) continue;
      const Impl::Entry& e = m.entries[size_t(idx)];
      if (previous >= 0) x += float(stbtt_GetGlyphKernAdvance(&m.info, previous, e.glyph)) * scale;
      previous = e.glyph;
      if (e.cellW > 0) {
        Glyph g;
        g.inkMin = {x + float(e.ink[0]) * scale, baseline + float(e.ink[1]) * scale};
        g.inkMax = {x + float(e.ink[2]) * scale, baseline + float(e.ink[3]) * scale};
        // Cell offsets count downwards from the baseline, hence the subtraction. A cell with top
        // -20 and height 30 reaches from 20 pixels above the baseline to 10 below it.
        g.quadMin = {x + float(e.cellX) * pixel, baseline - float(e.cellY + e.cellH) * pixel};
        g.quadMax = {x + float(e.cellX + e.cellW) * pixel, baseline - float(e.cellY) * pixel};
        // The quad's lower corner takes the larger v, because atlas rows run downwards.
        g.uvMin = {e.uvTop.x, e.uvBottom.y};
        g.uvMax = {e.uvBottom.x, e.uvTop.y};
        out.push_back(g);
      }
      x += float(e.advance) * scale;
    }
    // Steps over the newline. The line count is one more than the number of newlines, so the loop
    // ends before a start past the end of the text is used.
    start = end + 1;
  }
}

bool UiFont::InkBounds(const UiTextRun& run, glm::vec2& min, glm::vec2& max) const {
  std::vector<Glyph> glyphs;
  Layout(run, glyphs);
  if (glyphs.empty()) return false;
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const Glyph& g : glyphs) {
    lo = glm::min(lo, g.inkMin);
    hi = glm::max(hi, g.inkMax);
  }
  // A visible outline widens the bounds by its width; the shadow is not counted.
  if (run.outline.a > 0.0f) {
    lo -= glm::vec2(run.outlineWidth);
    hi += glm::vec2(run.outlineWidth);
  }
  min = glm::vec2(1e30f);
  max = glm::vec2(-1e30f);
  // The box may be rotated, so all four corners are mapped to the canvas before taking the
  // extremes. The axes are not multiplied by the box size, since glyph positions are already in
  // box units.
  for (glm::vec2 c : {lo, glm::vec2(hi.x, lo.y), glm::vec2(lo.x, hi.y), hi}) {
    glm::vec2 p = run.box.origin + run.box.axisX * c.x + run.box.axisY * c.y;
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  return true;
}

float UiFont::SdfBytesPerUnit(float fontSize) const {
  // Baked pixels per box unit times the byte step per baked pixel: doubling the font size halves
  // the result.
  return fontSize > 0 ? kBakePixels * kSdfStep / fontSize : 0.0f;
}

const UiFont::Atlas& UiFont::BakeSdf() const {
  Impl& m = *impl_;
  if (m.baked) return m.atlas;
  // Set before any work, so the atlas is made once. The font must be loaded by then, or an empty
  // atlas would be kept.
  m.baked = true;
  m.atlas.size = kAtlasSize;
  m.atlas.texels.assign(size_t(kAtlasSize) * kAtlasSize, 0);
  const float bake = kBakePixels / m.unitsPerLine;
  // Shelves from the top of the atlas, one texel apart, so bilinear sampling never bleeds.
  int penX = 1, penY = 1, shelf = 0;
  for (Impl::Entry& e : m.entries) {
    if (e.cellW <= 0) continue;
    // Starts a new shelf when the cell and its gap do not fit: at pen 1000 a cell 30 wide would
    // need 1031 of 1024 texels.
    if (penX + e.cellW + 1 > kAtlasSize) {
      penX = 1;
      penY += shelf + 1;
      shelf = 0;
    }
    // With no height left, the remaining glyphs keep zero texture coordinates.
    if (penY + e.cellH + 1 > kAtlasSize) break;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The value 128 marks the glyph's edge; bytes rise inside it and fall outside by kSdfStep per
    // baked pixel.
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&m.info, bake, e.glyph, kPadding, 128, kSdfStep, &w, &h, &xoff, &yoff);
    if (!sdf) continue;
    w = std::min(w, e.cellW);
    h = std::min(h, e.cellH);
    for (int y = 0; y < h; ++y) {
      std::copy(sdf + size_t(y) * size_t(w), sdf + size_t(y + 1) * size_t(w),
                m.atlas.texels.begin() + std::ptrdiff_t(size_t(penY + y) * kAtlasSize + penX));
    }
    stbtt_FreeSDF(sdf, nullptr);
    // Row 0 of the atlas is uploaded as v = 0, so a cell's top row has the smaller v.
    e.uvTop = {float(penX) / kAtlasSize, float(penY) / kAtlasSize};
    e.uvBottom = {float(penX + e.cellW) / kAtlasSize, float(penY + e.cellH) / kAtlasSize};
    penX += e.cellW + 1;
    // The tallest cell so far sets how far down the next shelf begins.
    shelf = std::max(shelf, e.cellH);
  }
  return m.atlas;
}

}  // namespace platform
