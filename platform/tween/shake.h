#pragma once
// Shakes of a transform's local position, local rotation or local scale.
//
// A shake kicks the value to a row of random offsets and back: max(2, vibrato x duration) legs
// of equal length, each leg eased with the tween's easing, the last one returning to the start,
// where the shake ends exactly. Each kick points roughly away from the one before: within
// `randomness` degrees (0..180) of straight back for ShakeRandomness::Full (180 gives fully
// random directions), within half that for Harmonic. `strength` scales the offsets per axis
// (rotation: degrees); with `fadeOut` the kicks shrink steadily to nothing.
//
// The offsets come from a generator seeded from the run's Random when the shake is made, so a
// run with the same seed shakes the same way.

#include <glm/glm.hpp>

#include "platform/tween/tween.h"
#include "platform/tween/tween_record.h"

namespace platform {

class Transform;

namespace Tweens {

Tween ShakePosition(Transform& t, float duration, glm::vec3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                    ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                    ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeRotation(Transform& t, float duration, glm::vec3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true,
                    ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeRotation(Transform& t, float duration, float strength = 90.0f, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true,
                    ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeScale(Transform& t, float duration, glm::vec3 strength, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true,
                 ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeScale(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true,
                 ShakeRandomness mode = ShakeRandomness::Full);

}  // namespace Tweens

// The offset from the start at `progress` (0..1) through a shake of `duration` seconds.
glm::vec3 ShakeOffset(const ShakeSettings& shake, float duration, float progress, Ease ease);

}  // namespace platform
