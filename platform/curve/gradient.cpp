/*
 * Samples the colour keys and the alpha keys with one shared template, each over its own sorted
 * list, and joins the results. The two lists may therefore differ in length and in key times.
 */
#include "platform/curve/gradient.h"

#include <algorithm>

namespace platform {
namespace {

// `get` reads the value out of a key and also supplies the Lerp for that value's type. NaN takes
// the first key, as the negated comparison lets it through.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float time, Gradient::Mode mode, Value none, Get get) {
  if (keys.empty()) return none;
  if (!(time > keys.front().time)) return get(keys.front());
  if (time >= keys.back().time) return get(keys.back());
  auto next = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const Key& k, float t) { return k.time < t; });
  // lower_bound gives the first key at or after `time`. With keys at 0, 0.5 and 1, fixed mode at
  // 0.3 returns the key at 0.5; blend mode goes on with s = 0.3 / 0.5 = 0.6 between the first two.
  if (mode == Gradient::Mode::Fixed || next->time == time) return get(*next);
  const Key& k0 = *(next - 1);
  const Key& k1 = *next;
  float dt = k1.time - k0.time;
  float s = dt > 0 ? (time - k0.time) / dt : 1.0f;
  return get.Lerp(get(k0), get(k1), s);
}

struct ColourOf {
  Colour operator()(const GradientColourKey& k) const { return k.colour; }
  Colour Lerp(Colour a, Colour b, float s) const { return Colour::Lerp(a, b, s); }
};

struct AlphaOf {
  float operator()(const GradientAlphaKey& k) const { return k.alpha; }
  float Lerp(float a, float b, float s) const { return a + (b - a) * s; }
};

}  // namespace

Gradient::Gradient(std::vector<GradientColourKey> colourKeys,
                   std::vector<GradientAlphaKey> alphaKeys, Mode mode)
    : colourKeys_(std::move(colourKeys)), alphaKeys_(std::move(alphaKeys)), mode_(mode) {
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  std::stable_sort(colourKeys_.begin(), colourKeys_.end(), byTime);
  std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), byTime);
}

Colour Gradient::Evaluate(float time) const {
  Colour c = Sample(colourKeys_, time, mode_, Colour::White(), ColourOf{});
  // Overwrites whatever alpha the colour sampling produced.
  c.a = Sample(alphaKeys_, time, mode_, 1.0f, AlphaOf{});
  return c;
}

}  // namespace platform
