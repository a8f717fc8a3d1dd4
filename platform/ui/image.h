#pragma once
// An image: a named sprite (see sprites.h) stretched over the object's rectangle, multiplied by
// the colour. A filled image shows only part of itself: `fillAmount` 0..1 of the rectangle,
// horizontally, vertically or as a radial sweep, from the given origin.
//
// A sliced image keeps the sprite's border (its corners and edges) at its own size and stretches
// only the middle, so a pill stays a pill at any length. The border is the sprite's, in canvas
// units divided by `pixelsPerUnitMultiplier`, and never more than half the rectangle's shorter
// side. A horizontal or vertical fill of a sprite with a border is sliced too: the bar keeps its
// round ends and the fill shortens its middle.

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/field_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

enum class ImageType { Simple, Filled, Sliced };

class Image : public Graphic {
  SINKHOLE_COMPONENT(Image)
 public:
  // Empty draws a flat colour.
  std::string sprite;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; Radial360 0 bottom, 1 right,
  // 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Plain so tweens can drive it; SetFillAmount clamps, and drawing clamps whatever is stored.
  float fillAmount = 1.0f;
  float pixelsPerUnitMultiplier = 1.0f;

  static void Fields(FieldList<Image>& f);
  // The names a file may give a sprite field.
  static std::vector<std::string> SpriteNames();

  void SetSprite(std::string_view name) { sprite = name; }
  void SetFillAmount(float amount);
  // fillAmount limited to 0..1 (NaN reads 0).
  float clampedFillAmount() const;

  // The sprite's registry id, looked up once per name change; kNoSprite for an empty or unknown
  // name.
  SpriteId spriteId() const;

 private:
  mutable std::string resolvedName_;
  mutable SpriteId resolved_ = kNoSprite;
  mutable bool resolvedOnce_ = false;
};

}  // namespace platform
