/*
 * Makes shake tweens and computes their offset at any moment. A factory stores the settings and
 * one random seed in the tween's record; from then on ShakeOffset works from its arguments alone,
 * with Kick supplying the two offsets that each leg runs between. Nothing is carried from frame to
 * frame, so skipped frames do not alter the path.
 */
#include "platform/tween/shake.h"

#include <algorithm>
#include <cmath>

#include "platform/random/pcg32.h"
#include "platform/random/random.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween_manager.h"

namespace platform {
namespace {

// A leg count of vibrato x duration, read generously: 10 x 0.3 is 2.9999998 in floats.
int LegCount(const ShakeSettings& s, float duration) {
  const int legs = static_cast<int>(static_cast<float>(s.vibrato) * duration + 1e-3f);
  // Two legs are the least that can shake: one out and one back. It also keeps n - 1, by which
  // Kick divides, above zero.
  return std::max(2, legs);
}

// The top 24 bits fit a float exactly, and scaling by their largest value gives 0 to 1 with both
// ends possible.
float Unit(Pcg32& rng) {
  return static_cast<float>(rng.Next() >> 8) * (1.0f / 16777215.0f);
}

// Kick i of n (0 based); the kick before the first and the last one are the start itself. Each
// kick is drawn on its own stream of the shake's seed, so any leg can be evaluated without
// replaying the ones before it.
glm::vec3 Kick(const ShakeSettings& s, int i, int n) {
  if (i < 0 || i >= n - 1) return glm::vec3(0.0f);
  Pcg32 base(s.seed, 0);
  const float baseAngle = Unit(base) * 360.0f;
  const auto k = static_cast<uint64_t>(i) + 1;
  // k starts at 1, so no kick shares stream 0, which gives the base angle common to the whole
  // shake.
  Pcg32 rng((uint64_t(s.seed) << 32) ^ (k * 0x9E3779B97F4A7C15ULL), k);
  const float randomness = std::clamp(s.randomness, 0.0f, 180.0f);
  const float spread = s.mode == ShakeRandomness::Full ? randomness : randomness * 0.5f;
  // Even kicks lie around baseAngle and odd ones around its opposite, each off by at most spread:
  // with randomness 90 that is 90 degrees for Full and 45 for Harmonic.
  const float angle =
      glm::radians(baseAngle + 180.0f * static_cast<float>(i) + (Unit(rng) * 2.0f - 1.0f) * spread);
  // Drawn after the angle; swapping the two draws would change what a given seed produces.
  const float tilt = glm::radians((Unit(rng) * 2.0f - 1.0f) * spread);
  // A direction in the XY plane (what a flat UI shake shows), turned about Y by the tilt.
  const glm::vec3 direction(std::cos(angle) * std::cos(tilt), std::sin(angle),
                            -std::cos(angle) * std::sin(tilt));
  // With n = 5 the four real kicks are scaled by 1, 0.75, 0.5 and 0.25.
  const float fade = s.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
  return direction * s.strength * fade;
}

Tween MakeShake(TweenKind kind, Transform& t, float duration, glm::vec3 strength, int vibrato,
                float randomness, bool snapping, bool fadeOut, ShakeRandomness mode) {
  TweenManager& manager = TweenManager::Instance();
  Tween tween = manager.Create(kind);
  TweenRecord* r = manager.Find(tween);
  r->target = r->transform = t.id();
  r->duration = duration;
  r->snapping = snapping;
  r->shake.strength = strength;
  r->shake.vibrato = vibrato;
  r->shake.randomness = randomness;
  r->shake.fadeOut = fadeOut;
  r->shake.mode = mode;
  // Drawn once per shake and kept, so every frame sees the same kicks and a looping shake repeats
  // them on each pass.
  r->shake.seed = Random::NextUInt();
  return tween;
}

}  // namespace

glm::vec3 ShakeOffset(const ShakeSettings& shake, float duration, float progress, Ease ease) {
  const int n = LegCount(shake, duration);
  // Vibrato 10 over 0.5 seconds makes 5 legs: progress 0.5 is position 2.5, halfway through leg 2,
  // which runs from kick 1 to kick 2.
  const float position = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(n);
  // At progress 1 position equals n; the clamp stays on the last leg with its fraction at 1, which
  // lands on the zero kick.
  const int leg = std::min(static_cast<int>(position), n - 1);
  const float e = Evaluate(ease, position - static_cast<float>(leg));
  return Kick(shake, leg - 1, n) * (1.0f - e) + Kick(shake, leg, n) * e;
}

namespace Tweens {

Tween ShakePosition(Transform& t, float duration, glm::vec3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut, ShakeRandomness mode) {
  return MakeShake(TweenKind::ShakePosition, t, duration, strength, vibrato, randomness, snapping,
                   fadeOut, mode);
}

Tween ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut, ShakeRandomness mode) {
  return ShakePosition(t, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut,
                       mode);
}

Tween ShakeRotation(Transform& t, float duration, glm::vec3 strength, int vibrato, float randomness,
                    bool fadeOut, ShakeRandomness mode) {
  return MakeShake(TweenKind::ShakeRotation, t, duration, strength, vibrato, randomness, false,
                   fadeOut, mode);
}

Tween ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut, ShakeRandomness mode) {
  return ShakeRotation(t, duration, glm::vec3(strength), vibrato, randomness, fadeOut, mode);
}

Tween ShakeScale(Transform& t, float duration, glm::vec3 strength, int vibrato, float randomness,
                 bool fadeOut, ShakeRandomness mode) {
  return MakeShake(TweenKind::ShakeScale, t, duration, strength, vibrato, randomness, false,
                   fadeOut, mode);
}

Tween ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness,
                 bool fadeOut, ShakeRandomness mode) {
  return ShakeScale(t, duration, glm::vec3(strength), vibrato, randomness, fadeOut, mode);
}

}  // namespace Tweens
}  // namespace platform
