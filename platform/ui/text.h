#pragma once
// A text label: one string drawn inside the object's rectangle with a font size, a colour and an
// alignment. Lines break only at '\n'. Labels let the pointer through unless raycastTarget is
// switched on, so a caption never blocks what lies beneath it.

#include <string>
#include <string_view>

#include "platform/content/field_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

// The names content files use for an alignment (Text.alignment, GridLayout.childAlignment).
const EnumNames<TextAlignment>& TextAlignmentNames();

class Text : public Graphic {
  SINKHOLE_COMPONENT(Text)
 public:
  Text() {
    color = Colour::Black();
    raycastTarget = false;
  }

  std::string text;
  float fontSize = 36.0f;  // line height in canvas units
  TextAlignment alignment = TextAlignment::MiddleCenter;
  // A copy of the letters drawn beneath them, shifted by `shadowOffset` (canvas units, Y up), so
  // a label stays legible on any background. Fully transparent (the default) draws none; its
  // alpha follows the label's own.
  Colour shadowColor = Colour(0.0f, 0.0f, 0.0f, 0.0f);
  glm::vec2 shadowOffset{3.0f, -3.0f};
  // A band of this colour round every letter, `outlineWidth` canvas units wide (at most a sixth
  // of the font size), the chunky look of a game's captions. Transparent (the default) draws none.
  Colour outlineColor = Colour(0.0f, 0.0f, 0.0f, 0.0f);
  float outlineWidth = 0.0f;

  static void Fields(FieldList<Text>& f);

  void SetText(std::string_view value) { text.assign(value); }
};

}  // namespace platform
