#pragma once
// A colour gradient: colour keys and alpha keys on a 0..1 axis, evaluated separately and
// combined. Blend mode interpolates linearly between neighbouring keys; fixed mode takes the
// first key at or after the time. Outside the keys the end keys hold. Without colour keys the
// colour is white; without alpha keys the alpha is 1.

#include <vector>

#include "platform/curve/colour.h"

namespace platform {

struct GradientColourKey {
  float time = 0;
  Colour colour;  // its alpha is ignored: alpha comes from the alpha keys
  friend bool operator==(const GradientColourKey&, const GradientColourKey&) = default;
};

struct GradientAlphaKey {
  float time = 0;
  float alpha = 1;
  friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

class Gradient {
 public:
  enum class Mode { Blend, Fixed };

  Gradient() = default;
  // Keys are sorted by time.
  Gradient(std::vector<GradientColourKey> colourKeys, std::vector<GradientAlphaKey> alphaKeys,
           Mode mode = Mode::Blend);

  Colour Evaluate(float time) const;

  const std::vector<GradientColourKey>& colourKeys() const { return colourKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
  Mode mode() const { return mode_; }

  friend bool operator==(const Gradient&, const Gradient&) = default;

 private:
  std::vector<GradientColourKey> colourKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
  Mode mode_ = Mode::Blend;
};

}  // namespace platform
