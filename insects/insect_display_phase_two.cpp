// An insect in phase two: fired out of the hole, it runs to the target food; the food's meal
// walks it to its piece and makes it carry a piece to the end area.

#include <algorithm>

#include <glm/geometric.hpp>

#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "insects/snake.h"
#include "insects/snake_point.h"
#include "phase_two/end_area.h"
#include "phase_two/food_piece.h"
#include "phase_two/target_food.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace game {

using platform::Animator;
using platform::GameObject;
using platform::NavMeshAgent;
using platform::Routine;
using platform::Transform;
namespace Tweens = platform::Tweens;

namespace {

// The launch: from below the hole, tipped back, onto the ground in front of it.
constexpr glm::vec3 kLaunchOffset{0.0f, -2.0f, 0.0f};
constexpr glm::vec3 kLaunchEuler{-95.0f, 0.0f, 0.0f};
constexpr float kLandingAhead = 2.0f;
constexpr float kLandingSpread = 2.0f;
constexpr float kLaunchPower = 1.4f;
constexpr float kLaunchDuration = 1.0f;

// Near enough to the piece to start eating, measured to the piece's foot at height 0.
constexpr float kCloseDistance = 0.8f;
constexpr double kApproachInterval = 0.1;

// How fast the insect is taken to reach its piece before it turns for the end area.
constexpr float kReachSpeed = 4.2f;
constexpr float kCarriedScale = 0.8f;
constexpr float kCarryJumpPower = 1.0f;
constexpr float kSquash = 0.8f;
constexpr float kSquashDuration = 0.2f;
constexpr float kUnsquashDuration = 0.3f;

glm::vec3 EndAreaPosition(glm::vec3 fallback) {
  LevelDisplay* level = LevelDisplay::instance.Get();
  EndArea* end = level ? level->endArea.Get() : nullptr;
  return end ? end->transform().position() : fallback;
}

}  // namespace

InsectDisplay* InsectDisplay::FromCollider(platform::Collider& other) {
  // An insect's collider may hang on a child of its body; the insect (and its tag) is then the
  // object of the rigid body the collider belongs to.
  GameObject* body = &other.gameObject();
  if (!body->GetComponent<InsectDisplay>()) {
    if (platform::Rigidbody* rigidbody = other.attachedRigidbody()) body = &rigidbody->gameObject();
  }
  if (!body->CompareTag("Pickable")) return nullptr;
  return body->GetComponent<InsectDisplay>();
}

glm::vec3 InsectDisplay::LandingPoint(glm::vec3 holePosition, glm::vec3 draw) {
  // Never behind the line in front of the hole; the draw's height is not used.
  const float ahead = std::clamp(kLandingSpread * draw.z, 0.0f, kLandingSpread);
  return holePosition + glm::vec3(0.0f, 0.0f, kLandingAhead) +
         glm::vec3(kLandingSpread * draw.x, 0.0f, ahead);
}

Routine InsectDisplay::SpawnFromPlayer() {
  // A snake leaves the hole as a whole, along its own path.
  if (SnakePoint* point = GetComponent<SnakePoint>()) {
    if (Snake* snake = point->snake.Get()) snake->SpawnSnakeFromPlayer();
    co_return;
  }

  // The animated body shows in flight. Without one the plain body stays on, so the insect does
  // not turn invisible.
  if (platform::SkinnedMeshRenderer* skinned = skinnedMeshRenderer.Get()) {
    if (platform::MeshRenderer* plain = meshRenderer.Get()) plain->gameObject().SetActive(false);
    skinned->gameObject().SetActive(true);
  }

  Transform& t = transform();
  t.SetParent(nullptr, true);
  if (platform::Rigidbody* body = rigidbody.Get()) body->SetKinematic(true);

  GameManager* manager = GameManager::instance.Get();
  Player* hole = manager ? manager->player.Get() : nullptr;
  const glm::vec3 holePosition = hole ? hole->transform().position() : t.position();
  t.SetPosition(holePosition + kLaunchOffset);
  t.SetLocalEulerAngles(kLaunchEuler);
  const glm::vec4 vector = manager ? manager->GetPower(insectSo.Get()) : glm::vec4(0.0f);
  t.SetLocalScale(glm::vec3(vector));

  if (Transform* colliders = colliderParent.Get()) colliders->gameObject().SetActive(false);
  gameObject().SetActive(true);
  if (Animator* a = animator.Get()) a->SetTrigger("Walk");

  Tweens::LocalRotate(t, glm::vec3(0.0f), 1.0f)
      .SetEase(manager ? manager->insectSpawnEase : platform::kDefaultEase);
  const glm::vec3 landing = LandingPoint(holePosition, platform::Random::insideUnitSphere());
  co_await Tweens::Jump(t, landing, kLaunchPower, 1, kLaunchDuration);

  NavMeshAgent* agent = _agent.Get();
  if (!agent) co_return;
  agent->SetEnabled(true);
  agent->SetRadius(agent->radius() * 0.5f);

  LevelDisplay* level = LevelDisplay::instance.Get();
  TargetFood* food = level ? level->target.Get() : nullptr;
  FoodPiece* piece =
      food && !food->isFinished ? food->GetClosestEatableFood(t.position()) : nullptr;
  const glm::vec3 goal = piece ? piece->transform().position() : EndAreaPosition(t.position());
  agent->SetDestination(glm::vec3(goal.x, t.position().y, goal.z));
}

Routine InsectDisplay::GoAndEat(FoodPiece& foodPiece) {
  forceToWalkFood = true;
  const glm::vec3 p = foodPiece.transform().position();
  const glm::vec3 target(p.x, 0.0f, p.z);
  while (glm::distance(transform().position(), target) > kCloseDistance && forceToWalkFood) {
    WalkToPoint(target);
    co_await platform::Wait(kApproachInterval);
  }
  isGetCloseToFood = true;
}

Routine InsectDisplay::TakeFood(GameObject& piece) {
  isTakeFood = true;
  if (Animator* a = animator.Get()) {
    a->ResetTrigger("Walk");
    a->SetTrigger("Fall");
  }
  platform::Weak<GameObject> carried = &piece;
  Transform& t = transform();
  const glm::vec3 at = piece.transform().position();
  WalkToPoint(glm::vec3(at.x, t.position().y, at.z));
  co_await platform::Wait(glm::distance(t.position(), at) / kReachSpeed);

  WalkToPoint(EndAreaPosition(t.position()));
  const glm::vec3 scale = t.localScale();
  GameObject* object = carried.Get();
  if (!object) co_return;
  Transform& p = object->transform();
  Tweens::KillTweensOf(p);
  p.SetParent(nullptr, true);
  p.SetLocalScale(glm::vec3(kCarriedScale));
  p.SetParent(&t, true);

  GameManager* manager = GameManager::instance.Get();
  const float duration = manager ? manager->pieceMoveDuration : 0.0f;
  co_await Tweens::LocalJump(p, glm::vec3(0.0f, pieceCarryHeight, 0.0f), kCarryJumpPower, 1,
                             duration);
  co_await Tweens::Scale(t, kSquash * scale, kSquashDuration);
  co_await Tweens::Scale(t, scale, kUnsquashDuration).SetEase(platform::Ease::OutBounce);
}

}  // namespace game
