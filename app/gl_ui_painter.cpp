/*
 * Turns the commands of a UI canvas into textured triangles and sends them to GL in batches.
 * DrawCanvas sets the GL state and walks the commands in order; AddQuad and AddText append
 * vertices through AddRect, and call Flush first when the texture or shader kind differs from the
 * batch's. Commands are never sorted, because later ones must cover earlier ones, so alternating
 * textures cost a draw call each time. Init must have succeeded before anything is drawn, and a GL
 * context must be current throughout, including in the destructor.
 */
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
  // A font failure does not fail Init; fontLoaded_ makes AddText return early instead.
  fontLoaded_ = font_.Load(fontError);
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
  // One white texel lets a quad without a sprite use the same shader: white times the vertex
  // colour is the plain colour.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// Returns the sprite's texture, uploading it on first use and again whenever the image's version
// changes. A sprite that cannot be looked up or has no pixels gets the white texture, so its quad
// still appears in its own colour.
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
  // With a height of 3, source row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
  for (int y = 0; y < img.height; ++y) {
    std::copy(img.rgba + size_t(y) * row, img.rgba + size_t(y + 1) * row,
              flipped.begin() + std::ptrdiff_t(size_t(img.height - 1 - y) * row));
  }
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Specifies the storage afresh, so a new version may have another size under the same id. Rows
  // of four-byte pixels satisfy GL's default unpack alignment at any width.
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

// Draws and empties the pending batch. It sets uKind on the program in use, so it relies on
// DrawCanvas having called Use. An empty batch costs nothing, which lets callers flush at every
// state change.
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

// One rectangle of a box, given in box units, with its texture coordinates.
void GlUiPainter::AddRect(const platform::UiBox& box, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0,
                          glm::vec2 uv1, glm::vec4 colour, glm::vec4 fill) {
  // Drops empty or inverted rectangles; AddSliced counts on this when its middle column or row
  // shrinks to nothing.
  if (p1.x <= p0.x || p1.y <= p0.y) return;
  auto at = [&](glm::vec2 p) { return box.origin + box.axisX * p.x + box.axisY * p.y; };
  Vertex a{at(p0), uv0, colour, fill};
  Vertex b{at({p1.x, p0.y}), {uv1.x, uv0.y}, colour, fill};
  Vertex d{at(p1), uv1, colour, fill};
  Vertex e{at({p0.x, p1.y}), {uv0.x, uv1.y}, colour, fill};
  // Two triangles sharing the diagonal from a to d, since the batch is drawn without an index
  // buffer.
  vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void GlUiPainter::AddSliced(const platform::UiQuad& q, glm::vec4 colour) {
  glm::vec2 size = q.box.size;
  glm::vec2 start(0.0f);
  if (q.filled) {
    // The fill shortens the bar from its far end; the ends keep their shape.
    const float a = std::clamp(q.fillAmount, 0.0f, 1.0f);
    if (a <= 0) return;
    const int axis = q.fillMethod == platform::FillMethod::Vertical ? 1 : 0;
    const float full = size[axis];
    size[axis] = full * a;
    if (q.fillOrigin == 1) start[axis] = full - size[axis];
  }
  // Capping the border at half the shorter side stops opposite corners from overlapping. For a 100
  // by 20 bar with a border of 16 it becomes 10: the columns split at 0, 10, 90 and 100, and the
  // middle row is empty. Filled to 0.5 along x, the splits are 0, 10, 40 and 50, or 50, 60, 90 and
  // 100 from origin 1.
  const float border = std::min(q.sliceBorder, 0.5f * std::min(size.x, size.y));
  const float xs[4] = {start.x, start.x + border, start.x + size.x - border, start.x + size.x};
  const float ys[4] = {start.y, start.y + border, start.y + size.y - border, start.y + size.y};
  const float us[4] = {0.0f, q.sliceUv, 1.0f - q.sliceUv, 1.0f};
  const glm::vec4 fill(-1.0f, 0.0f, 1.0f, 0.0f);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      AddRect(q.box, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], us[j]}, {us[i + 1], us[j + 1]},
              colour, fill);
    }
  }
}

void GlUiPainter::AddQuad(const platform::UiQuad& q) {
  GLuint tex = SpriteTexture(q.sprite);
  if (tex != batchTexture_ || batchKind_ != 0) {
    Flush();
    batchTexture_ = tex;
    batchKind_ = 0;
  }
  glm::vec4 c = q.colour.ToVec4();
  if (q.sliceBorder > 0.0f) {
    AddSliced(q, c);
    return;
  }
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  // A first component of -1 switches off the shader's radial cut.
  glm::vec4 fill(-1.0f, 0.0f, 1.0f, 0.0f);
  if (q.filled) {
    float a = std::clamp(q.fillAmount, 0.0f, 1.0f);
    if (a <= 0) return;
    // Straight fills cut position and UV by the same share, so the image is cropped, not squeezed:
    // at 0.25 a horizontal fill shows u from 0 to 0.25, or from 0.75 to 1 with origin 1. A radial
    // fill keeps the whole quad and leaves the cutting to the shader.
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
  AddRect(q.box, q.box.size * glm::vec2(u0, v0), q.box.size * glm::vec2(u1, v1), {u0, v0}, {u1, v1},
          c, fill);
}

void GlUiPainter::AddText(const platform::UiTextRun& t) {
  if (!fontLoaded_ || t.text.empty()) return;
  if (batchTexture_ != font_.texture() || batchKind_ != 1) {
    Flush();
    batchTexture_ = font_.texture();
    batchKind_ = 1;
  }
  const platform::UiFont& face = *font_.face();
  face.Layout(t, glyphs_);
  // Edges in the distance field's 0..1 scale: 0.5 is the letters' own; an outline moves it out,
  // as far as the field's padding reaches.
  float outline = 0.0f;
  if (t.outline.a > 0.0f && t.outlineWidth > 0.0f) {
    // Converts the width from canvas units to a share of the field. At 25.5 byte steps per unit, a
    // width of 2 gives 0.2, so the outline's edge lies at 0.3. The cap keeps that edge at 0.08 or
    // above.
    outline = std::min(t.outlineWidth * face.SdfBytesPerUnit(t.fontSize) / 255.0f, 0.42f);
  }
  auto emit = [&](glm::vec4 c, glm::vec2 shift, float edge) {
    const glm::vec4 fill(-1.0f, edge, 0.0f, 0.0f);
    for (const platform::UiFont::Glyph& g : glyphs_) {
      AddRect(t.box, g.quadMin + shift, g.quadMax + shift, g.uvMin, g.uvMax, c, fill);
    }
  };
  // Back to front: shadow, outline, letters. The shadow uses the outline's edge too, so it matches
  // the outlined shape. All the passes share one texture and kind, and so one batch.
  if (t.shadow.a > 0.0f) emit(t.shadow.ToVec4(), t.shadowOffset, 0.5f - outline);
  if (outline > 0.0f) emit(t.outline.ToVec4(), glm::vec2(0.0f), 0.5f - outline);
  emit(t.colour.ToVec4(), glm::vec2(0.0f), 0.5f);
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
    // Panels are tested against depth but do not write it, so their transparent parts cannot hide
    // what is drawn later.
    glDepthMask(GL_FALSE);
  }
  batchTexture_ = 0;
  // No command uses kind -1, so the first one always sets the batch's texture and kind anew.
  batchKind_ = -1;
  // Clamped to the list, so a canvas range that runs past its end is cut short.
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
  // The last batch has no later state change to push it out.
  Flush();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace app
