#pragma once
// A designer curve: keyframes (time, value, in and out tangents) evaluated at a time, either with
// cubic Hermite interpolation through the tangents or as straight segments. Before the first key
// and after the last the curve holds the end values; a curve without keys is 0 everywhere.

#include <cstddef>
#include <vector>

namespace platform {

struct CurveKey {
  float time = 0;
  float value = 0;
  // Slopes (value per unit of time) arriving at and leaving the key; used by Hermite curves.
  float inTangent = 0;
  float outTangent = 0;

  friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

class AnimationCurve {
 public:
  enum class Interpolation { Hermite, Linear };

  AnimationCurve() = default;
  // Keys are sorted by time (keys with equal times keep their order, making a step).
  explicit AnimationCurve(std::vector<CurveKey> keys,
                          Interpolation interpolation = Interpolation::Hermite);

  static AnimationCurve Constant(float value);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Line(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;

  const std::vector<CurveKey>& keys() const { return keys_; }
  Interpolation interpolation() const { return interpolation_; }
  bool empty() const { return keys_.empty(); }

  // Sets the tangents of key i from its neighbours: the slope between the two neighbours for an
  // inner key, the slope to the only neighbour for an end key, 0 for a lone key. Keys must be
  // sorted.
  static void SmoothTangents(std::vector<CurveKey>& keys, size_t i);

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  std::vector<CurveKey> keys_;
  Interpolation interpolation_ = Interpolation::Hermite;
};

}  // namespace platform
