/*
 * Ties the label's fields and its alignment values to the names content uses for them.
 */
#include "platform/ui/text.h"

namespace platform {

const EnumNames<TextAlignment>& TextAlignmentNames() {
  // Built on the first call and shared by reference afterwards. A new alignment value needs a row
  // here to have a name.
  static const EnumNames<TextAlignment> names = {
      {"UpperLeft", TextAlignment::UpperLeft},       {"UpperCenter", TextAlignment::UpperCenter},
      {"UpperRight", TextAlignment::UpperRight},     {"MiddleLeft", TextAlignment::MiddleLeft},
      {"MiddleCenter", TextAlignment::MiddleCenter}, {"MiddleRight", TextAlignment::MiddleRight},
      {"LowerLeft", TextAlignment::LowerLeft},       {"LowerCenter", TextAlignment::LowerCenter},
      {"LowerRight", TextAlignment::LowerRight}};
  return names;
}

void Text::Fields(FieldList<Text>& f) {
  // Brings in the fields of the base class, so the list below holds just what Text itself
  // declares.
  f.Include<Graphic>();
  f.Add("text", &Text::text);
  f.Add("fontSize", &Text::fontSize);
  f.Add("shadowColor", &Text::shadowColor);
  f.Add("shadowOffset", &Text::shadowOffset);
  f.Add("outlineColor", &Text::outlineColor);
  f.Add("outlineWidth", &Text::outlineWidth);
  f.Add("alignment", &Text::alignment, TextAlignmentNames());
}

}  // namespace platform
