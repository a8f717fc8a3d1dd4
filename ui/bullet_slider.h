/*
 * Holds weak references to a slider and an image, registered by name as fields; it has no
 * behaviour of its own.
 */
#pragma once
// One slider row with an insect picture.

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class BulletSlider : public platform::Component {
  SINKHOLE_COMPONENT(BulletSlider)
 public:
  // Can be empty, so test it before use.
  platform::Weak<platform::Slider> slider;
  platform::Weak<platform::Image> bulletSprite;

  static void Fields(platform::FieldList<BulletSlider>& f) {
    f.Add("slider", &BulletSlider::slider);
    f.Add("bulletSprite", &BulletSlider::bulletSprite);
  }
};

}  // namespace game
