#include "app/gl_font.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

namespace app {
namespace {

constexpr int kAtlas = 1024;
constexpr float kBakePixels = 56.0f;
// Codepoint ranges baked: ASCII, Latin-1 and a few signs games show.
constexpr struct {
  uint32_t first;
  int count;
} kRanges[] = {{32, 95}, {160, 96}, {0x2026, 1}, {0x20AC, 1}, {0x2190, 4}};

// Decodes one UTF-8 sequence; bad bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return '?';
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 0x2) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

GlFont::~GlFont() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool GlFont::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
  stbtt_fontinfo info;
  if (ttf.empty() ||
      !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = path + ": cannot read the font";
    return false;
  }
  int total = 0;
  for (const auto& r : kRanges) total += r.count;
  packed_.assign(size_t(total) * sizeof(stbtt_packedchar), 0);
  auto* chars = reinterpret_cast<stbtt_packedchar*>(packed_.data());
  std::vector<unsigned char> pixels(size_t(kAtlas) * kAtlas);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, pixels.data(), kAtlas, kAtlas, 0, 1, nullptr)) {
    error = path + ": cannot pack the font";
    return false;
  }
  stbtt_PackSetOversampling(&pc, 2, 2);
  int index = 0;
  for (const auto& r : kRanges) {
    stbtt_PackFontRange(&pc, ttf.data(), 0, kBakePixels, int(r.first), r.count, chars + index);
    ranges_.emplace_back(r.first, index);
    rangeSizes_.push_back(r.count);
    index += r.count;
  }
  stbtt_PackEnd(&pc);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = float(ascent) * stbtt_ScaleForPixelHeight(&info, kBakePixels);

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

int GlFont::IndexOf(uint32_t cp) const {
  for (size_t r = 0; r < ranges_.size(); ++r) {
    if (cp >= ranges_[r].first && cp < ranges_[r].first + uint32_t(rangeSizes_[r])) {
      return ranges_[r].second + int(cp - ranges_[r].first);
    }
  }
  return cp == '?' ? -1 : IndexOf('?');
}

float GlFont::LineWidth(std::string_view line, float fontSize) const {
  const auto* chars = reinterpret_cast<const stbtt_packedchar*>(packed_.data());
  float width = 0;
  for (size_t i = 0; i < line.size();) {
    int idx = IndexOf(NextCodepoint(line, i));
    if (idx >= 0) width += chars[idx].xadvance;
  }
  return width * fontSize / kBakePixels;
}

void GlFont::Layout(const platform::UiTextRun& run, std::vector<Glyph>& out) const {
  out.clear();
  if (packed_.empty() || run.fontSize <= 0) return;
  const auto* chars = reinterpret_cast<const stbtt_packedchar*>(packed_.data());
  const float scale = run.fontSize / kBakePixels;
  std::string_view text = run.text;
  int lines = 1;
  for (char c : text) lines += c == '\n';
  const float total = float(lines) * run.fontSize;
  const int col = int(run.alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = int(run.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  float top = row == 0 ? run.box.size.y : row == 1 ? (run.box.size.y + total) * 0.5f : total;
  size_t start = 0;
  for (int line = 0; line < lines; ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view s = text.substr(start, end - start);
    float w = LineWidth(s, run.fontSize);
    float x0 = col == 0 ? 0.0f : col == 1 ? (run.box.size.x - w) * 0.5f : run.box.size.x - w;
    // The line's glyphs sit on its baseline; the box of a line is fontSize high.
    float baseline = top - float(line) * run.fontSize - ascent_ * scale;
    float x = 0, y = 0;
    for (size_t i = 0; i < s.size();) {
      int idx = IndexOf(NextCodepoint(s, i));
      if (idx < 0) continue;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(chars, kAtlas, kAtlas, idx, &x, &y, &q, 0);
      Glyph g;
      g.p0 = {x0 + q.x0 * scale, baseline - q.y1 * scale};
      g.p1 = {x0 + q.x1 * scale, baseline - q.y0 * scale};
      g.uv0 = {q.s0, q.t1};
      g.uv1 = {q.s1, q.t0};
      if (q.x1 > q.x0) out.push_back(g);
    }
    start = end + 1;
  }
}

}  // namespace app
