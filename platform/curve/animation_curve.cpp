/*
 * Evaluates a keyframed curve by finding the two keys around a time and interpolating between
 * them. The constructor's sort is what allows the binary search in Evaluate, and SmoothTangents
 * prepares the slopes that only the Hermite form reads.
 */
#include "platform/curve/animation_curve.h"

#include <algorithm>

namespace platform {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys, Interpolation interpolation)
    : keys_(std::move(keys)), interpolation_(interpolation) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float value) {
  return AnimationCurve({CurveKey{0, value, 0, 0}});
}

AnimationCurve AnimationCurve::Line(float t0, float v0, float t1, float v1) {
  return AnimationCurve({CurveKey{t0, v0, 0, 0}, CurveKey{t1, v1, 0, 0}}, Interpolation::Linear);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // Written as a negated comparison so that NaN, which compares false with everything, ends here
  // and never reaches the search.
  if (!(time > keys_.front().time)) return keys_.front().value;  // also NaN
  if (time >= keys_.back().time) return keys_.back().value;
  // The segment [k0, k1) that holds `time`.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& k1 = *next;
  const CurveKey& k0 = *(next - 1);
  float dt = k1.time - k0.time;
  if (!(dt > 0)) return k1.value;
  float s = (time - k0.time) / dt;
  if (interpolation_ == Interpolation::Linear) return k0.value + (k1.value - k0.value) * s;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. From value
  // 0 to 10 with flat tangents, s = 0.25 gives h01 = 0.15625 and so 1.5625, where a straight line
  // gives 2.5.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// `i` must name an existing key. An inner key's own value plays no part: for (0, 0), (1, 4), (4,
// 6) the middle slope is 6 / 4 = 1.5. Neighbours at equal times give 0 rather than a division by
// zero.
void AnimationCurve::SmoothTangents(std::vector<CurveKey>& keys, size_t i) {
  auto slope = [](const CurveKey& a, const CurveKey& b) {
    float dt = b.time - a.time;
    return dt > 0 ? (b.value - a.value) / dt : 0.0f;
  };
  float m = 0;
  if (keys.size() < 2) {
    m = 0;
  } else if (i == 0) {
    m = slope(keys[0], keys[1]);
  } else if (i + 1 == keys.size()) {
    m = slope(keys[i - 1], keys[i]);
  } else {
    m = slope(keys[i - 1], keys[i + 1]);
  }
  keys[i].inTangent = m;
  keys[i].outTangent = m;
}

}  // namespace platform
