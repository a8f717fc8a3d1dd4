#pragma once
// Draws the canvases of a UI draw list: quads with their sprites (filled ones cut to their fill,
// sliced ones in nine parts), and text runs from the font's distance field with their shadow and
// outline, in the list's painter's order.

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/gl_font.h"
#include "app/gl_program.h"
#include "platform/ui/ui_draw_list.h"

namespace app {

class GlUiPainter {
 public:
  GlUiPainter() = default;
  ~GlUiPainter();
  GlUiPainter(const GlUiPainter&) = delete;
  GlUiPainter& operator=(const GlUiPainter&) = delete;

  bool Init(std::string& error);
  // `transform` maps canvas units to clip space. World-space panels are depth-tested against the
  // scene.
  void DrawCanvas(const platform::UiDrawList& list, const platform::UiCanvasDraw& canvas,
                  const glm::mat4& transform, bool worldSpace);
  // Draw calls since the last call of this.
  int drawCalls() {
    int n = drawCalls_;
    drawCalls_ = 0;
    return n;
  }

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
    glm::vec4 fill;
  };
  struct Texture {
    GLuint id = 0;
    uint32_t version = 0;
  };

  GLuint SpriteTexture(platform::SpriteId sprite);
  void AddRect(const platform::UiBox& box, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
               glm::vec4 colour, glm::vec4 fill);
  void AddSliced(const platform::UiQuad& q, glm::vec4 colour);
  void AddQuad(const platform::UiQuad& q);
  void AddText(const platform::UiTextRun& t);
  void Flush();

  GlProgram program_;
  GlFont font_;
  bool fontLoaded_ = false;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint white_ = 0;
  std::unordered_map<platform::SpriteId, Texture> textures_;
  std::vector<Vertex> vertices_;
  std::vector<platform::UiFont::Glyph> glyphs_;
  GLuint batchTexture_ = 0;
  int batchKind_ = 0;
  int drawCalls_ = 0;
};

}  // namespace app
