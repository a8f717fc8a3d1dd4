#pragma once
// Tweens of widget values, built on the generic getter/setter tweens; each belongs to its widget
// (KillTweensOf(widget) stops it, and it ends quietly when the widget is destroyed).
//
//   Tweens::Fill(image, 1.0f, fireRate).From(0.0f);
//   Tweens::Fade(graphic, 0.4f, 0.0f);

#include "platform/curve/colour.h"
#include "platform/tween/tween.h"

namespace platform {

class Graphic;
class Image;

namespace Tweens {

// The image's fill amount (clamped to 0..1 as it is written).
Tween Fill(Image& image, float end, float duration);
// The graphic's alpha, colour channels untouched.
Tween Fade(Graphic& graphic, float alpha, float duration);
// The graphic's whole colour, alpha included.
Tween Tint(Graphic& graphic, Colour end, float duration);

}  // namespace Tweens
}  // namespace platform
