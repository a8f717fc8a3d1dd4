#pragma once
// What the UI looks like this frame, as plain data for a renderer. The UI layer rebuilds it once
// per frame after LateUpdate (UiSystem::BuildDrawList, also run headless); a renderer only reads
// it and never needs a widget class.
//
// Units. Every position is in canvas units of the canvas the item belongs to. A screen-space
// canvas is the 1080 x 1920 portrait reference fitted to the window by UiSystem::FitCanvas (its
// size in UiCanvasDraw::size); origin bottom-left, X right, Y up; one unit is
// windowHeight / size.y pixels. A world-space panel has its own canvas size;
// `unitToWorld` places its units in the 3D world (it already faces the camera when the panel asks
// for that).
//
// Order. Canvases come sorted for drawing: all screen-space canvases after the world, in
// ascending sortOrder (later ones on top); world-space panels are listed too, in sortOrder, and
// are drawn with the 3D scene (after the opaque geometry, blended). Inside one canvas the
// commands are in painter's order: each later command draws over the earlier ones.
//
// Boxes. A quad or a text run covers a box that may be rotated and scaled with its object:
//   point(u, v) = origin + axisX * (u * size.x) + axisY * (v * size.y),   u, v in 0..1
// where axisX / axisY are the canvas-space images of the box's local unit X / Y vectors (both
// (1, 0) / (0, 1) for an unrotated, unscaled box). Texture coordinates follow (u, v): (0, 0) is
// the bottom-left of the sprite image, (1, 1) its top-right.
//
// Text runs. The runs in use are texts[0 .. textCount); entries past textCount are kept only so
// their string buffers can be reused, and no command points at them.
//
// Sprites. A quad names its sprite by id and name; UiSpriteLookup gives the pixels. Pixel rows
// run top to bottom (row 0 is the top of the image), 4 bytes per pixel, RGBA, not premultiplied.
// A sprite's `version` grows when its pixels change, so a renderer can cache textures by id.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/curve/colour.h"

namespace platform {

// Index into the sprite registry; -1 draws the quad as a flat colour (a white texel).
using SpriteId = int32_t;
inline constexpr SpriteId kNoSprite = -1;

enum class FillMethod : uint8_t {
  Horizontal,  // origin 0: fills from the left, 1: from the right
  Vertical,    // origin 0: fills from the bottom, 1: from the top
  Radial360,   // origin 0 bottom, 1 right, 2 top, 3 left: the ray the sweep starts at
};

enum class TextAlignment : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct UiBox {
  glm::vec2 origin{0.0f};  // canvas position of the box's (u, v) = (0, 0) corner
  glm::vec2 axisX{1.0f, 0.0f};
  glm::vec2 axisY{0.0f, 1.0f};
  glm::vec2 size{0.0f};  // width and height in the box's own units

  glm::vec2 Point(float u, float v) const {
    return origin + axisX * (u * size.x) + axisY * (v * size.y);
  }
  glm::vec2 Centre() const { return Point(0.5f, 0.5f); }
};

struct UiQuad {
  UiBox box;
  Colour colour = Colour::White();  // multiplies the sprite's pixels; alpha included
  SpriteId sprite = kNoSprite;
  std::string_view spriteName;  // owned by the sprite registry; empty without a sprite
  // Filled images show only the part of the box the fill covers: fillAmount 1 is the whole quad,
  // 0 nothing. Without `filled` the whole quad shows.
  bool filled = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;  // radial only
  float fillAmount = 1.0f;    // 0..1
  // Nine-slice: a border this many box units wide on every side keeps its size, showing the outer
  // `sliceUv` of the sprite on each side; only the middle stretches. 0: the sprite is stretched
  // whole. A horizontal or vertical fill shortens the middle and keeps both ends.
  float sliceBorder = 0.0f;
  float sliceUv = 0.0f;
};

struct UiTextRun {
  UiBox box;               // the label's rectangle; the text is placed in it by `alignment`
  std::string text;        // UTF-8; '\n' starts a new line; no automatic wrapping
  float fontSize = 36.0f;  // line height in the box's own units (scaled with axisX / axisY)
  Colour colour = Colour::Black();
  TextAlignment alignment = TextAlignment::MiddleCenter;
  // Drawn first, the same letters shifted by shadowOffset (box units); alpha 0: no shadow.
  Colour shadow = Colour(0.0f, 0.0f, 0.0f, 0.0f);
  glm::vec2 shadowOffset{0.0f};
  // Drawn beneath the letters (over the shadow): a band `outlineWidth` box units wide round each
  // letter; alpha 0: no outline. The shadow then follows the outlined shape.
  Colour outline = Colour(0.0f, 0.0f, 0.0f, 0.0f);
  float outlineWidth = 0.0f;
};

enum class UiDrawKind : uint8_t { Quad, Text };

struct UiDrawCommand {
  UiDrawKind kind = UiDrawKind::Quad;
  uint32_t index = 0;  // into UiDrawList::quads or UiDrawList::texts
};

struct UiCanvasDraw {
  bool worldSpace = false;
  int sortOrder = 0;
  glm::vec2 size{1080.0f, 1920.0f};  // canvas units
  // World space only: maps (x, y, 0, 1) in canvas units to the world.
  glm::mat4 unitToWorld{1.0f};
  uint32_t firstCommand = 0;  // into UiDrawList::commands
  uint32_t commandCount = 0;
};

struct UiDrawList {
  std::vector<UiCanvasDraw> canvases;
  std::vector<UiDrawCommand> commands;
  std::vector<UiQuad> quads;
  std::vector<UiTextRun> texts;
  // Screen-space canvas size used for this frame's layout.
  glm::vec2 screenCanvasSize{1080.0f, 1920.0f};

  // Keeps the capacity (and the text buffers), so a steady frame allocates nothing.
  void Clear() {
    canvases.clear();
    commands.clear();
    quads.clear();
    textCount = 0;
  }
  // The text runs in use are texts[0 .. textCount); entries past it are kept for reuse.
  uint32_t textCount = 0;
};

// The pixels of one sprite.
struct UiSpriteImage {
  std::string_view name;
  int width = 0;
  int height = 0;
  const uint8_t* rgba = nullptr;  // width * height * 4 bytes, rows top to bottom
  uint32_t version = 0;
};

// Sprite pixels for a renderer; both return false for an unknown sprite. Defined by the sprite
// registry (ui/sprites.cpp).
bool UiSpriteLookup(SpriteId id, UiSpriteImage& out);
bool UiSpriteLookup(std::string_view name, UiSpriteImage& out);

}  // namespace platform
