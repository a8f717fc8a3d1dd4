/*
 * Drives one snake segment, frame by frame. Update reports a pickup first, then hands over to
 * Follow while the segment is free or to Crawl once isStopped is set. Both read speed, spacing and
 * curve from the owning Snake and the leader from target, so a segment without an owner stays
 * where it is. Goals are worked out afresh each frame from the leader's current pose, which is how
 * a turn of the head travels down the body. Slerp and KeepSpacing are the pure geometry behind the
 * two styles of following.
 */
#include "insects/snake_point.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "game_flow/game_manager.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/snake.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace game {

using platform::Ease;
using platform::Transform;
namespace Tweens = platform::Tweens;

void SnakePoint::Fields(platform::FieldList<SnakePoint>& f) {
  f.Add("snake", &SnakePoint::snake);
  f.Add("target", &SnakePoint::target);
  f.Add("isStopped", &SnakePoint::isStopped).RunTime();
}

// With a = (2, 0, 0), b = (0, 0, 4) and t = 0.5 the length is 3 and the direction is turned by 45
// degrees, giving about (2.12, 0, 2.12).
glm::vec3 SnakePoint::Slerp(glm::vec3 a, glm::vec3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = glm::length(a), lb = glm::length(b);
  const float length = la + (lb - la) * t;
  // A vector of almost no length has no direction to turn, and dividing by its length would blow
  // up, so the positions are blended directly.
  if (la < 1e-6f || lb < 1e-6f) return glm::mix(a, b, t);
  const glm::vec3 from = a / la, to = b / lb;
  // Rounding can push the dot product just past 1, where acos returns NaN.
  const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
  if (cosine > 0.9995f) {
    // Nearly one direction (neighbouring segments far from the origin): the sines below would
    // lose their digits, and a straight blend of the directions is as good.
    return glm::normalize(glm::mix(from, to, t)) * length;
  }
  const float angle = std::acos(cosine);
  // The sine of the angle is close to 0 here too, so the general formula would divide by almost
  // nothing. The helper axis changes from y to x when from is nearly vertical, because the cross
  // product with y would vanish.
  if (cosine < -0.9995f) {
    // Opposite directions: any turn through a perpendicular will do.
    glm::vec3 axis = glm::normalize(
        glm::cross(from, std::abs(from.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    return (from * std::cos(angle * t) + axis * std::sin(angle * t)) * length;
  }
  const float s = std::sin(angle);
  return (from * std::sin((1.0f - t) * angle) + to * std::sin(t * angle)) / s * length;
}

// Works both ways: with the leader at the origin, self at (0, 0, -6) and spacing 2 the goal is (0,
// 0, -2), and a self at (0, 0, -1) is pushed out to the same point.
glm::vec3 SnakePoint::KeepSpacing(glm::vec3 leader, glm::vec3 self, float spacing) {
  const glm::vec3 away = self - leader;
  const float distance = glm::length(away);
  const glm::vec3 n = distance > 1e-5f ? away / distance : glm::vec3(0.0f);
  return leader + n * spacing;
}

void SnakePoint::Update() {
  ReportCollected();
  Snake* owner = snake.Get();
  if (!owner) return;
  if (isStopped) {
    Crawl(*owner);
    return;
  }
  if (Transform* leader = target.Get()) Follow(*owner, *leader);
}

void SnakePoint::Crawl(Snake& owner) {
  if (!owner.isDropped) return;
  GameManager* manager = GameManager::instance.Get();
  Player* hole = manager ? manager->player.Get() : nullptr;
  if (!hole) return;
  Transform& t = transform();
  const glm::vec3 centre = hole->transform().position();
  const glm::vec3 at = t.position();
  // Height does not count: a segment over the gap is over the hole.
  const float d = glm::length(glm::vec2(at.x - centre.x, at.z - centre.z));
  if (d <= kAttachDistance) {
    // The sink is started once; without this the tweens below would be started again on every
    // frame spent within reach.
    if (isFalled) return;
    t.SetParent(&hole->transform(), true);
    isFalled = true;
    Tweens::LookAt(t, glm::vec3(centre.x, kSinkDepth, centre.z), owner.pullSpeed)
        .SetSpeedBased()
        .SetEase(Ease::Linear);
    // The goal is in the hole's own space, so the segment keeps sinking towards its centre while
    // the hole moves.
    Tweens::LocalMove(t, glm::vec3(0.0f, kSinkDepth, 0.0f), owner.pullSpeed)
        .SetSpeedBased()
        .SetEase(Ease::Linear);
    return;
  }
  Transform* leader = target.Get();
  if (!leader) return;
  t.LookAt(leader->position());
  glm::vec3 flat = t.forward();
  flat.y = 0.0f;  // not renormalised: a segment facing steeply down crawls slower
  Tweens::Move(t, at + flat, owner.pullSpeed).SetSpeedBased().SetEase(Ease::Linear);
}

void SnakePoint::Follow(Snake& owner, Transform& leader) {
  Transform& t = transform();
  Tweens::LookAt(t, leader.position(), kFaceLeaderDuration);
  if (!owner.moveStyle) {
    // Uses the leader's facing, not the line between the two: a leader at (0, 0, 10) facing +z
    // with spacing 2 gives (0, 0, 8).
    _targetPos = leader.position() - leader.forward() * owner.distanceBetweenRigPoints;
    // IndexOf gives -1 for a segment missing from SnakePoints, so the curve is then read at -1.
    const float weight = owner.rotateLerpCurve.Evaluate(static_cast<float>(owner.IndexOf(this)));
    t.SetPosition(Slerp(t.position(), _targetPos, weight));
    return;
  }
  _targetPos = KeepSpacing(leader.position(), t.position(), owner.distanceBetweenRigPoints);
  Tweens::Move(t, _targetPos, owner.fixedLerp);
}

void SnakePoint::ReportCollected() {
  if (reportedCollected_) return;
  const InsectDisplay* insect = GetComponent<InsectDisplay>();
  if (!insect || !insect->isPicked) return;
  reportedCollected_ = true;
  // Formatted on the stack when it fits (it always does for the shipped names): segments go one
  // after another in the frames of a pickup.
  constexpr std::string_view kText = "Snake segment collected: ";
  const std::string& name = gameObject().name();
  char line[256];
  // The text takes 25 bytes, so names up to 230 bytes use the buffer. No terminator is needed, as
  // the view carries its length.
  if (kText.size() + name.size() < sizeof line) {
    std::memcpy(line, kText.data(), kText.size());
    std::memcpy(line + kText.size(), name.data(), name.size());
    platform::Log::Write(std::string_view(line, kText.size() + name.size()));
  } else {
    platform::Log::Write(std::string(kText) + name);
  }
}

}  // namespace game
