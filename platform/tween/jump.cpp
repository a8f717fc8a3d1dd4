/*
 * Builds jump tweens and computes the points along their arcs. Both factories fill a record the
 * same way and differ only in the kind, which decides whether the tween manager reads and writes
 * world or local positions. The manager calls JumpPoint with eased progress for the frames before
 * the end.
 */
#include "platform/tween/jump.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/transform.h"
#include "platform/tween/tween_manager.h"

namespace platform {
namespace {

Tween MakeJump(TweenKind kind, Transform& t, glm::vec3 end, float power, int jumps, float duration,
               bool snapping) {
  TweenManager& manager = TweenManager::Instance();
  Tween tween = manager.Create(kind);
  TweenRecord* r = manager.Find(tween);
  r->target = r->transform = t.id();
  r->end = glm::vec4(end, 0.0f);
  r->duration = duration;
  r->snapping = snapping;
  r->jump.power = power;
  r->jump.jumps = std::max(1, jumps);
  return tween;
}

}  // namespace

glm::vec3 JumpPoint(glm::vec3 start, glm::vec3 end, glm::vec3 up, float power, int jumps, float s) {
  const glm::vec3 line = start * (1.0f - s) + end * s;
  // Easings such as InBack and OutBack push s below 0 or past 1; there the line is simply
  // extended, without an arc.
  if (!(s > 0.0f) || s >= 1.0f) return line;
  const float hops = s * static_cast<float>(jumps);
  const float f = hops - std::floor(hops);
  // With power 2 and 2 jumps, s = 0.25 gives hops 0.5 and f 0.5, so the point sits the full 2
  // above the line.
  return line + up * (power * 4.0f * f * (1.0f - f));
}

namespace Tweens {

Tween Jump(Transform& t, glm::vec3 end, float power, int jumps, float duration, bool snapping) {
  return MakeJump(TweenKind::Jump, t, end, power, jumps, duration, snapping);
}

Tween LocalJump(Transform& t, glm::vec3 end, float power, int jumps, float duration,
                bool snapping) {
  return MakeJump(TweenKind::LocalJump, t, end, power, jumps, duration, snapping);
}

}  // namespace Tweens
}  // namespace platform
