/*
 * Registers the colour and raycast flag by name; tint stays out.
 */
#include "platform/ui/graphic.h"

namespace platform {

void Graphic::Fields(FieldList<Graphic>& f) {
  f.Add("color", &Graphic::color);
  f.Add("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace platform
