/*
 * Maps a tween's progress, 0 to 1, to an eased fraction, and converts curve kinds to and from
 * their names. Evaluate settles the two ends itself and hands only the values between them to
 * Curve, which picks the formula and leans on the bounce and elastic helpers. Nothing here keeps
 * state, so calls may come in any order.
 */
#include "platform/tween/easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;

// Four parabolas of the same steepness, each shifted to its own low point. As n is d squared,
// neighbouring arcs meet at exactly 1, where the value touches the end. For t = 0.5 the second arc
// applies: t becomes -0.125 / d, giving 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Penner's elastic with amplitude 1: the phase shift is a quarter period.
float InElastic(float t, float period) {
  const float s = period / 4.0f;
  const float u = t - 1.0f;
  // At t = 1 the sine's argument is minus a quarter turn, so the result is 1. At t = 0 a remainder
  // of about -0.0005 is left, which Evaluate hides.
  return -std::exp2(10.0f * u) * std::sin((u - s) * 2.0f * kPi / period);
}

float OutElastic(float t, float period) {
  const float s = period / 4.0f;
  return std::exp2(-10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

// Expects t strictly between 0 and 1, as Evaluate ensures. Outside that range the circular curves
// would take the root of a negative number, and some formulas miss 0 or 1 slightly at the ends.
float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The second half is the first one turned about the middle: 0.25 gives 0.125 and 0.75 gives
      // 0.875. The factor 2 makes both halves meet at 0.5; the higher powers need 4, 8 and 16 for
      // the same reason.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 16.0f * u * u * u * u * u;
    }
    case Ease::InExpo:
      return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      // Comes only to about 0.999 as t nears 1; the last step to 1 is made by Evaluate.
      return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                      : 1.0f - std::exp2(10.0f - 20.0f * t) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
      const float u = 2.0f - 2.0f * t;
      return (1.0f + std::sqrt(1.0f - u * u)) / 2.0f;
    }
    case Ease::InBack:
      // Negative until t is about 0.63, so the value first backs away from its start.
      return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
      }
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
      return InElastic(t, kElasticPeriod);
    case Ease::OutElastic:
      return OutElastic(t, kElasticPeriod);
    case Ease::InOutElastic:
      return t < 0.5f ? InElastic(2.0f * t, kElasticInOutPeriod) / 2.0f
                      : (OutElastic(2.0f * t - 1.0f, kElasticInOutPeriod) + 1.0f) / 2.0f;
    case Ease::InBounce:
      // The in curve is the out curve reversed in both time and value.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only by a value that matches no case, which then behaves as Linear.
  return t;
}

// clang-format off
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
// clang-format on

}  // namespace

// The result can leave the range 0 to 1 in between, with the back and elastic curves. A NaN fails
// the first comparison and gives 0.
float Evaluate(Ease ease, float t) {
  // The ends are pinned rather than computed: cos(pi / 2) is not 0 in floats, and a tween must
  // land on its end value exactly.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve(ease, t);
}

// The enum's number is the index into kNames, so the table and the enum must keep the same order.
// A number past the table reads as Linear, as it does in Curve.
std::string_view EaseName(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

// The match is exact, including case. An unknown name gives an empty result, so the caller chooses
// the fallback.
std::optional<Ease> EaseFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace platform
