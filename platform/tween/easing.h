#pragma once
// Easing curves: Robert Penner's standard set. Each maps normalised time t in [0, 1] to progress,
// exactly 0 at t = 0 and exactly 1 at t = 1 (Back and Elastic leave [0, 1] in between; Back's
// overshoot is 1.70158, Elastic's period 0.3 of the tween, 0.45 for InOutElastic, amplitude 1).

#include <optional>
#include <string_view>

namespace platform {

// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The easing of every tween that names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress at normalised time t; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

// The enumerator's name ("OutQuad"), as content files write it.
std::string_view EaseName(Ease ease);
// The ease with exactly that name; nullopt for anything else.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace platform
