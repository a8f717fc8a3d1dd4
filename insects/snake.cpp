#include "insects/snake.h"

#include <algorithm>

#include "game_flow/game_manager.h"
#include "hole/player.h"
#include "insects/snake_point.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace game {

using platform::Ease;
using platform::Transform;
namespace Tweens = platform::Tweens;

void Snake::Fields(platform::FieldList<Snake>& f) {
  f.Add("snakeMoveSpeed", &Snake::snakeMoveSpeed).Min(0);
  f.Add("SnakePoints", &Snake::SnakePoints);
  f.Add("distanceBetweenRigPoints", &Snake::distanceBetweenRigPoints).Min(0);
  f.Add("pullSpeed", &Snake::pullSpeed).Min(0);
  f.Add("canMove", &Snake::canMove);
  f.Add("rotateLerpCurve", &Snake::rotateLerpCurve);
  f.Add("isDropped", &Snake::isDropped).RunTime();
  f.Add("deformer", &Snake::deformer);
  f.Add("eatStartPoint", &Snake::eatStartPoint);
  f.Add("eatEndPoint", &Snake::eatEndPoint);
  f.Add("eatDuration", &Snake::eatDuration).Min(0);
  f.Add("eatedOBjectSizeInsideCurve", &Snake::eatedOBjectSizeInsideCurve);
  f.Add("splineFollower", &Snake::splineFollower);
  f.Add("spawnSpline", &Snake::spawnSpline);
  f.Add("fixedLerp", &Snake::fixedLerp).Min(0);
  f.Add("moveStyle", &Snake::moveStyle).RunTime();
}

void Snake::OnEnable() {
  if (canMove) StartSequence(MoveRandom());
}

void Snake::Update() {
  if (platform::Input::GetKeyDown(platform::Key::E)) PlaySwallowEffect();
}

glm::vec3 Snake::WanderGoal(glm::vec3 draw) {
  glm::vec3 goal(kWanderRadius * draw.x, kWanderHeight, kWanderRadius * draw.z);
  // Drawn around the origin over a wider circle than most grounds; a goal off the ground would
  // walk the snake out of the level, so it goes to the nearest walkable point instead.
  const auto& navigation = platform::NavigationWorld::Instance();
  glm::vec3 onMesh;
  if (navigation.hasMesh() &&
      navigation.SamplePosition(goal, glm::vec3(2.0f * kWanderRadius, 4.0f, 2.0f * kWanderRadius),
                                &onMesh)) {
    goal.x = onMesh.x;
    goal.z = onMesh.z;
  }
  return goal;
}

platform::Routine Snake::MoveRandom() {
  while (canMove) {
    co_await platform::Wait(kWanderPause);
    // Taken during the pause: the snake is in the hole now, and a move would pull it out again.
    if (!canMove) break;
    const glm::vec3 goal = WanderGoal(platform::Random::insideUnitSphere());
    Transform& root = transform();
    Tweens::LookAt(root, goal, kWanderTurn).SetEase(Ease::Linear);
    Tweens::Move(root, goal, snakeMoveSpeed).SetSpeedBased().SetEase(Ease::Linear);
  }
}

void Snake::PlaySwallowEffect() {
  platform::BulgeDeformer* bulge = deformer.Get();
  if (!bulge) return;
  platform::Weak<platform::BulgeDeformer> weakBulge(bulge);
  platform::Weak<Transform> from = eatStartPoint, to = eatEndPoint;
  // The ends are read on every step, not once: the body moves on while the bulge runs along it.
  auto step = [this, weakBulge, from, to](float x) {
    platform::BulgeDeformer* b = weakBulge.Get();
    if (!b) return;
    const Transform* start = from.Get();
    const Transform* end = to.Get();
    if (start && end) {
      b->transform().SetPosition(glm::mix(start->position(), end->position(), x));
    } else if (start) {
      b->transform().SetPosition(start->position());
    }
    b->factor = eatedOBjectSizeInsideCurve.Evaluate(x);
  };
  Tweens::KillTweensOf(*this);
  step(0.0f);
  Tweens::To(
      *this, [] { return 0.0f; }, step, 1.0f, eatDuration)
      .SetEase(Ease::Linear);
}

bool Snake::PickUp(SnakePoint* snakePoint) {
  if (isDropped || !snakePoint || IndexOf(snakePoint) != 0) return false;
  if (platform::SplineFollower* follower = splineFollower.Get()) follower->follow = false;
  isDropped = true;
  canMove = false;

  Transform& root = transform();
  // A wandering move still under way would drag the root back out of the hole.
  Tweens::KillTweensOf(root);
  GameManager* manager = GameManager::instance.Get();
  if (Player* hole = manager ? manager->player.Get() : nullptr) {
    root.SetParent(&hole->transform(), true);
  }
  Tweens::LocalMove(root, kSinkLocalPosition, kSinkDuration);
  Tweens::LookAt(root, kSinkLookPoint, kSinkDuration);
  for (const auto& weak : SnakePoints) {
    if (SnakePoint* point = weak.Get()) point->isStopped = true;
  }
  platform::Log::Write("Snake taken: " + gameObject().name());
  return true;
}

void Snake::SpawnSnakeFromPlayer() {
  platform::SplineFollower* follower = splineFollower.Get();
  if (follower) follower->SetEnabled(false);
  ResetSnake();
  if (follower) {
    follower->wrapMode = platform::SplineFollower::Wrap::Default;
    follower->SetSpline(spawnSpline.Get());
    follower->SetEnabled(true);
    follower->follow = true;
  }
  moveStyle = true;
}

void Snake::ResetSnake() {
  moveStyle = false;
  isDropped = false;
  Transform& root = transform();
  // Moves from before the reset (the sink, a run to the food, a crawl) would carry on from the
  // new place and pull the snake off its path.
  Tweens::KillTweensOf(root);
  root.SetPosition(kResetPosition);
  root.SetLocalEulerAngles(glm::vec3(0.0f));
  const glm::vec3 forward = root.forward();
  for (size_t i = 0; i < SnakePoints.size(); ++i) {
    SnakePoint* point = SnakePoints[i].Get();
    if (!point) continue;
    Transform& t = point->transform();
    Tweens::KillTweensOf(t);
    t.SetPosition(root.position() - forward * (distanceBetweenRigPoints * static_cast<float>(i)));
    t.SetLocalEulerAngles(glm::vec3(0.0f));
    t.SetLocalScale(glm::vec3(1.0f));
    point->isStopped = false;
  }
}

void Snake::AfterSpawnMoveToTarget() {
  if (platform::SplineFollower* follower = splineFollower.Get()) follower->follow = false;
  Tweens::Move(transform(), kRunTarget, snakeMoveSpeed).SetSpeedBased();
}

int Snake::IndexOf(const SnakePoint* point) const {
  for (size_t i = 0; i < SnakePoints.size(); ++i) {
    if (point && SnakePoints[i].Get() == point) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace game
