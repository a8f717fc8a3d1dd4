#include "app/gl_ui_painter.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "app/gl_shaders.h"

namespace app {
namespace {
constexpr float kPi = 3.14159265358979f;
}

GlUiPainter::~GlUiPainter() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (white_) glDeleteTextures(1, &white_);
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
}

bool GlUiPainter::Init(std::string& error) {
  if (!program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment, error)) return false;
  std::string fontError;
  fontLoaded_ = font_.Load(GlFont::kDefaultPath, fontError);
  // Without the font the UI still draws its images; text is left out, and said once.
  if (!fontLoaded_) std::fprintf(stderr, "sinkhole: %s; text is not drawn\n", fontError.c_str());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        (void*)offsetof(Vertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, colour));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, fill));
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

GLuint GlUiPainter::SpriteTexture(platform::SpriteId sprite) {
  if (sprite == platform::kNoSprite) return white_;
  platform::UiSpriteImage img;
  if (!platform::UiSpriteLookup(sprite, img) || !img.rgba || img.width <= 0 || img.height <= 0) {
    return white_;
  }
  Texture& t = textures_[sprite];
  if (t.id && t.version == img.version) return t.id;
  if (!t.id) glGenTextures(1, &t.id);
  // Sprite rows run top to bottom; texture row 0 is the bottom (v = 0).
  std::vector<unsigned char> flipped(size_t(img.width) * size_t(img.height) * 4);
  const size_t row = size_t(img.width) * 4;
  for (int y = 0; y < img.height; ++y) {
    std::copy(img.rgba + size_t(y) * row, img.rgba + size_t(y + 1) * row,
              flipped.begin() + std::ptrdiff_t(size_t(img.height - 1 - y) * row));
  }
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.version = img.version;
  return t.id;
}

void GlUiPainter::Flush() {
  if (vertices_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  program_.Set("uKind", batchKind_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
  ++drawCalls_;
  vertices_.clear();
}

void GlUiPainter::AddQuad(const platform::UiQuad& q) {
  GLuint tex = SpriteTexture(q.sprite);
  if (tex != batchTexture_ || batchKind_ != 0) {
    Flush();
    batchTexture_ = tex;
    batchKind_ = 0;
  }
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  glm::vec4 fill(-1.0f, 0.0f, 1.0f, 0.0f);
  if (q.filled) {
    float a = std::clamp(q.fillAmount, 0.0f, 1.0f);
    if (a <= 0) return;
    switch (q.fillMethod) {
      case platform::FillMethod::Horizontal:
        if (q.fillOrigin == 1)
          u0 = 1 - a;
        else
          u1 = a;
        break;
      case platform::FillMethod::Vertical:
        if (q.fillOrigin == 1)
          v0 = 1 - a;
        else
          v1 = a;
        break;
      case platform::FillMethod::Radial360: {
        // Start rays: bottom, right, top, left; angles from the top, clockwise.
        const float starts[4] = {kPi, kPi * 0.5f, 0.0f, -kPi * 0.5f};
        fill =
            glm::vec4(a, starts[std::clamp(q.fillOrigin, 0, 3)], q.fillClockwise ? 1.0f : -1.0f, 0);
        break;
      }
    }
  }
  glm::vec4 c = q.colour.ToVec4();
  Vertex a{q.box.Point(u0, v0), {u0, v0}, c, fill};
  Vertex b{q.box.Point(u1, v0), {u1, v0}, c, fill};
  Vertex d{q.box.Point(u1, v1), {u1, v1}, c, fill};
  Vertex e{q.box.Point(u0, v1), {u0, v1}, c, fill};
  vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void GlUiPainter::AddText(const platform::UiTextRun& t) {
  if (!fontLoaded_ || t.text.empty()) return;
  if (batchTexture_ != font_.texture() || batchKind_ != 1) {
    Flush();
    batchTexture_ = font_.texture();
    batchKind_ = 1;
  }
  font_.Layout(t, glyphs_);
  glm::vec4 fill(-1.0f, 0.0f, 1.0f, 0.0f);
  auto emit = [&](glm::vec4 c, glm::vec2 shift) {
    auto at = [&](glm::vec2 p) {
      p += shift;
      return t.box.origin + t.box.axisX * p.x + t.box.axisY * p.y;
    };
    for (const GlFont::Glyph& g : glyphs_) {
      Vertex a{at(g.p0), g.uv0, c, fill};
      Vertex b{at({g.p1.x, g.p0.y}), {g.uv1.x, g.uv0.y}, c, fill};
      Vertex d{at(g.p1), g.uv1, c, fill};
      Vertex e{at({g.p0.x, g.p1.y}), {g.uv0.x, g.uv1.y}, c, fill};
      vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
    }
  };
  if (t.shadow.a > 0.0f) emit(t.shadow.ToVec4(), t.shadowOffset);
  emit(t.colour.ToVec4(), glm::vec2(0.0f));
}

void GlUiPainter::DrawCanvas(const platform::UiDrawList& list, const platform::UiCanvasDraw& canvas,
                             const glm::mat4& transform, bool worldSpace) {
  program_.Use();
  program_.Set("uTransform", transform);
  program_.Set("uTexture", 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  if (worldSpace) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }
  batchTexture_ = 0;
  batchKind_ = -1;
  uint32_t end =
      std::min<uint32_t>(canvas.firstCommand + canvas.commandCount, uint32_t(list.commands.size()));
  for (uint32_t i = canvas.firstCommand; i < end; ++i) {
    const platform::UiDrawCommand& cmd = list.commands[i];
    if (cmd.kind == platform::UiDrawKind::Quad) {
      if (cmd.index < list.quads.size()) AddQuad(list.quads[cmd.index]);
    } else if (cmd.index < list.textCount && cmd.index < list.texts.size()) {
      AddText(list.texts[cmd.index]);
    }
  }
  Flush();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace app
