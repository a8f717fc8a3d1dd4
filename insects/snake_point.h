#pragma once
// One segment of a snake. Its object also carries an InsectDisplay, so the hole's cutter makes it
// fall like any insect; the fall is handed to the segment's snake instead. Every frame it follows
// its leader (`target`): in phase one it eases towards the point one spacing behind the leader,
// by the weight the snake's rotateLerpCurve gives its index; in phase two it keeps one spacing
// from the leader on the line between them. Once the snake is taken it crawls flat after its
// leader and, within a unit of the hole, is attached to the hole and sinks into it.

#include <glm/glm.hpp>

#include "game_flow/execution_order.h"
#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class Snake;

class SnakePoint : public platform::Component {
  SINKHOLE_COMPONENT(SnakePoint)
 public:
  static constexpr int kExecutionOrder = execution_order::kInsects;

  // Horizontal distance from the hole's centre within which a crawling segment is attached.
  static constexpr float kAttachDistance = 1.0f;
  static constexpr float kSinkDepth = -5.0f;
  static constexpr float kFaceLeaderDuration = 0.01f;

  platform::Weak<Snake> snake;
  platform::Weak<platform::Transform> target;
  bool isStopped = false;

  static void Fields(platform::FieldList<SnakePoint>& f);

  void Update() override;

  // Attached to the hole after the snake was taken.
  bool attachedToHole() const { return isFalled; }
  glm::vec3 targetPos() const { return _targetPos; }

  // Spherical interpolation of two positions as vectors from the world origin: the direction
  // turns from a's towards b's by the fraction t of the angle between them and the length moves
  // linearly; t is clamped to 0..1.
  static glm::vec3 Slerp(glm::vec3 a, glm::vec3 b, float t);
  // The phase-two goal: one spacing from `leader` on the line from it to `self`; the leader's
  // own position when the two lie on each other.
  static glm::vec3 KeepSpacing(glm::vec3 leader, glm::vec3 self, float spacing);

 private:
  void Crawl(Snake& owner);
  void Follow(Snake& owner, platform::Transform& leader);
  void ReportCollected();

  glm::vec3 _targetPos{0.0f};
  bool isFalled = false;
  bool reportedCollected_ = false;
};

}  // namespace game
