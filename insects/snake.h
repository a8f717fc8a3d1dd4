#pragma once
// The root of a segmented snake. Its segments (SnakePoint) are insects too, head first, each
// following the one before it; the head follows the root. In phase one the root wanders and the
// segments trail it; when the head falls into the hole the whole snake is taken: the root sinks
// into the hole and every segment crawls after its leader and sinks in turn. In phase two, firing
// any segment starts the whole snake again from below the hole along its spawn path. Key E plays
// the swallow effect: a bulge that runs along the body.

#include <vector>

#include <glm/glm.hpp>

#include "game_flow/execution_order.h"
#include "platform/content.h"
#include "platform/curve.h"
#include "platform/mesh_deformer.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/spline.h"

namespace game {

class SnakePoint;

class Snake : public platform::Component {
  SINKHOLE_COMPONENT(Snake)
 public:
  static constexpr int kExecutionOrder = execution_order::kInsects;

  static constexpr double kWanderPause = 2.0;
  // The wandering goals are drawn around the world origin within this radius, then kept on the
  // walkable ground.
  static constexpr float kWanderRadius = 40.0f;
  static constexpr float kWanderHeight = 0.5f;
  static constexpr float kWanderTurn = 0.6f;
  static constexpr float kSinkDuration = 0.5f;
  static constexpr glm::vec3 kSinkLocalPosition{0.0f, -5.0f, 0.0f};
  static constexpr glm::vec3 kSinkLookPoint{0.0f, -200.0f, 0.0f};
  static constexpr glm::vec3 kResetPosition{0.0f, -5.0f, -5.0f};
  static constexpr glm::vec3 kRunTarget{0.0f, 0.0f, 30.0f};

  float snakeMoveSpeed = 0.0f;
  std::vector<platform::Weak<SnakePoint>> SnakePoints;
  float distanceBetweenRigPoints = 0.0f;
  float pullSpeed = 0.0f;
  bool canMove = false;
  platform::AnimationCurve rotateLerpCurve;
  bool isDropped = false;
  platform::Weak<platform::BulgeDeformer> deformer;
  platform::Weak<platform::Transform> eatStartPoint;
  platform::Weak<platform::Transform> eatEndPoint;
  float eatDuration = 0.0f;
  platform::AnimationCurve eatedOBjectSizeInsideCurve;
  platform::Weak<platform::SplineFollower> splineFollower;
  platform::Weak<platform::Spline> spawnSpline;
  float fixedLerp = 0.0f;
  bool moveStyle = false;

  static void Fields(platform::FieldList<Snake>& f);

  void OnEnable() override;
  void Update() override;

  // A segment of this snake fell into the hole. Only the head takes the snake, and only once:
  // true when this call took it.
  bool PickUp(SnakePoint* snakePoint);
  // A segment of this snake was fired out of the hole: the snake starts again below the hole and
  // runs along its spawn path.
  void SpawnSnakeFromPlayer();
  // The root back below the hole, the segments lined up behind it, upright, at scale 1, and
  // following again.
  void ResetSnake();
  // Bound by the level designer to the end of the spawn path: leave the path and run straight on
  // to the food.
  void AfterSpawnMoveToTarget();
  // The swallow effect: the bulge runs from eatStartPoint to eatEndPoint over eatDuration,
  // swelling as eatedOBjectSizeInsideCurve says.
  void PlaySwallowEffect();

  // The index of `point` in SnakePoints, or -1.
  int IndexOf(const SnakePoint* point) const;
  // The wandering goal for a draw inside the unit sphere: around the world origin, at the
  // wandering height, moved to the nearest walkable ground when a navigation mesh is built.
  static glm::vec3 WanderGoal(glm::vec3 draw);

 private:
  platform::Routine MoveRandom();
};

}  // namespace game
