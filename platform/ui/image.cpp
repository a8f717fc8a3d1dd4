/*
 * Holds an image's fill and sprite lookups. The fields are public and can be written directly, so
 * the readers here clamp the fill and compare the sprite name at each call instead of relying on
 * the setters.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/sprites.h"

namespace platform {

void Image::Fields(FieldList<Image>& f) {
  f.Include<Graphic>();
  f.Add("sprite", &Image::sprite).OneOf("sprite", &Image::SpriteNames);
  f.Add("imageType", &Image::imageType,
        {{"Simple", ImageType::Simple},
         {"Filled", ImageType::Filled},
         {"Sliced", ImageType::Sliced}});
  f.Add("fillMethod", &Image::fillMethod,
        {{"Horizontal", FillMethod::Horizontal},
         {"Vertical", FillMethod::Vertical},
         {"Radial360", FillMethod::Radial360}});
  f.Add("fillOrigin", &Image::fillOrigin);
  f.Add("fillClockwise", &Image::fillClockwise);
  f.Add("fillAmount", &Image::fillAmount);
  f.Add("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

void Image::SetFillAmount(float amount) {
  // NaN is tested first because std::clamp would let it through, its comparisons being false.
  fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

float Image::clampedFillAmount() const {
  return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

std::vector<std::string> Image::SpriteNames() {
  return Sprites::Names();
}

SpriteId Image::spriteId() const {
  // The result is kept whatever it was, so an unknown name is not searched for again until the
  // name changes.
  if (!resolvedOnce_ || resolvedName_ != sprite) {
    resolvedName_ = sprite;
    resolved_ = sprite.empty() ? kNoSprite : Sprites::Find(sprite);
    resolvedOnce_ = true;
  }
  return resolved_;
}

}  // namespace platform
