#include "insects/insect_display.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "game_flow/event_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "hole/on_change_position.h"
#include "hole/player.h"
#include "insects/insect_so.h"
#include "insects/snake.h"
#include "insects/snake_point.h"
#include "phase_two/end_area.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace game {

using platform::Animator;
using platform::GameObject;
using platform::NavMeshAgent;
using platform::Rigidbody;
using platform::Routine;
using platform::Transform;

namespace {

// The first object, depth first from `root` and inactive ones included, that carries a C.
template <class C>
GameObject* FirstObjectWith(Transform& root) {
  C* collider = root.gameObject().GetComponentInChildren<C>(/*includeInactive=*/true);
  return collider ? &collider->gameObject() : nullptr;
}

}  // namespace

void InsectDisplay::Fields(platform::FieldList<InsectDisplay>& f) {
  f.Add("isBonusPickup", &InsectDisplay::isBonusPickup);
  f.Add("insectSo", &InsectDisplay::insectSo).Required();
  f.Add("isPicked", &InsectDisplay::isPicked).RunTime();
  f.Add("_isShaked", &InsectDisplay::_isShaked).RunTime();
  f.Add("isActive", &InsectDisplay::isActive);
  f.Add("animator", &InsectDisplay::animator).RunTime();
  f.Add("_isFalled", &InsectDisplay::_isFalled).RunTime();
  f.Add("canWalkInFirstStage", &InsectDisplay::canWalkInFirstStage);
  f.Add("_agent", &InsectDisplay::_agent).RunTime();
  f.Add("rigidbody", &InsectDisplay::rigidbody).RunTime();
  f.Add("skinnedMeshRenderer", &InsectDisplay::skinnedMeshRenderer);
  f.Add("meshRenderer", &InsectDisplay::meshRenderer);
  f.Add("isTakeFood", &InsectDisplay::isTakeFood).RunTime();
  f.Add("canShakeWhenPickable", &InsectDisplay::canShakeWhenPickable);
  f.Add("playAnimWhenFall", &InsectDisplay::playAnimWhenFall);
  f.Add("colliderParent", &InsectDisplay::colliderParent);
  f.Add("useMeshCollider", &InsectDisplay::useMeshCollider);
  f.Add("useOtherMeshCollider", &InsectDisplay::useOtherMeshCollider);
  f.Add("useCapsuleCollider", &InsectDisplay::useCapsuleCollider);
  f.Add("useBoxCollider", &InsectDisplay::useBoxCollider);
  f.Add("usePrismCollider", &InsectDisplay::usePrismCollider);
  f.Add("pieceCarryHeight", &InsectDisplay::pieceCarryHeight);
  f.Add("isGetCloseToFood", &InsectDisplay::isGetCloseToFood).RunTime();
  f.Add("forceToWalkFood", &InsectDisplay::forceToWalkFood).RunTime();
}

void InsectDisplay::OnEnable() {
  animator = gameObject().GetComponentInChildren<Animator>();
  Animator* a = animator.Get();
  InsectSO* type = insectSo.Get();
  // The controller tells the insect types apart by their number.
  if (a && type) a->SetFloat("InsectID", static_cast<float>(type->itemIndex));
  rigidbody = GetComponent<Rigidbody>();
  _agent = GetComponent<NavMeshAgent>();

  if (canWalkInFirstStage) {
    // Wanderers are dynamic bodies; insects that stand still keep the body the designer gave.
    if (Rigidbody* body = rigidbody.Get()) body->SetKinematic(false);
    StartSequence(MoveAi());
  }

  EventManager::LevelEnded.Add(this, &InsectDisplay::GoToEnd);
  ChooseColliders();
}

void InsectDisplay::OnDisable() {
  EventManager::LevelEnded.Remove(this, &InsectDisplay::GoToEnd);
  // Whoever takes the object up again finds a body that collides.
  if (Rigidbody* body = rigidbody.Get()) Simulate(*body, true);
}

void InsectDisplay::Simulate(Rigidbody& body, bool simulated) {
  if (rigidbody.id() == _simulatedBody && simulated == _simulatedAs) return;
  body.SetSimulated(simulated);
  _simulatedBody = rigidbody.id();
  _simulatedAs = simulated;
}

void InsectDisplay::ChooseColliders() {
  // The body carries alternative collider shapes; the designer keeps the ones that let the
  // insect pass through the hole the way it should. A kind the insect lacks is skipped.
  if (Transform* parent = colliderParent.Get()) {
    if (GameObject* o = FirstObjectWith<platform::MeshCollider>(*parent)) {
      o->SetActive(useMeshCollider);
    }
    if (GameObject* o = FirstObjectWith<platform::CapsuleCollider>(*parent)) {
      o->SetActive(useCapsuleCollider);
    }
    if (GameObject* o = FirstObjectWith<platform::BoxCollider>(*parent)) {
      o->SetActive(useBoxCollider);
    }
    if (GameObject* o = FirstObjectWith<platform::PrismCollider>(*parent)) {
      o->SetActive(usePrismCollider);
    }
  }
  if (platform::MeshRenderer* body = meshRenderer.Get()) {
    if (auto* collider = body->GetComponent<platform::MeshCollider>()) {
      collider->SetEnabled(useOtherMeshCollider);
    }
  }
}

namespace {

// Far below every ground and pit floor: a body this low has left the world.
constexpr float kBelowWorld = -10.0f;

// The last guard against a lost insect. One that went down through the gap is counted by the
// hole and put back into the pit below the gap; any other is set down on the ground again,
// just inside its edge nearest to where it went off, at rest.
void ReturnFromBelowWorld(InsectDisplay& insect) {
  Transform& t = insect.transform();
  glm::vec3 at = t.position();
  GameManager* manager = GameManager::instance.Get();
  game::Player* hole = manager ? manager->player.Get() : nullptr;
  const OnChangePosition* cutter = hole ? hole->onChangePosition.Get() : nullptr;
  const glm::vec3 centre = hole ? hole->transform().position() : glm::vec3(at.x, 0.0f, at.z);
  const glm::vec2 offCentre(at.x - centre.x, at.z - centre.z);
  const float gap = cutter ? cutter->GapRadius() : 0.0f;
  if (hole && glm::length(offCentre) < gap) {
    hole->PickUp(insect);
    at = centre - glm::vec3(0.0f, 1.0f, 0.0f);
  } else {
    // Set down half a unit above the ground the hole slides on.
    constexpr float kInset = 1.0f;
    glm::vec2 low, high;
    if (cutter && cutter->GroundBounds(low, high)) {
      at.x = std::clamp(at.x, low.x + kInset, std::max(low.x + kInset, high.x - kInset));
      at.z = std::clamp(at.z, low.y + kInset, std::max(low.y + kInset, high.y - kInset));
    }
    at.y = centre.y + 0.5f;
  }
  t.SetPosition(at);
  t.SetEulerAngles({0.0f, t.eulerAngles().y, 0.0f});
  if (Rigidbody* body = insect.rigidbody.Get()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
}

}  // namespace

void InsectDisplay::Update() {
  NavMeshAgent* agent = _agent.Get();
  // An insect resting out of sight is out of the simulation and stands where its agent holds it
  // on the walkable mesh, so it cannot have sunk below the world; not reading its pose spares
  // a far-off crowd one cache miss an insect a frame.
  bool rests = RestsOutOfSight(agent);
  if (!rests && transform().position().y < kBelowWorld) {
    // A snake segment sunk into the hole is held by it, not lost. Looked up only down here:
    // every insect runs this every frame, and almost none is ever this low.
    const SnakePoint* segment = GetComponent<SnakePoint>();
    if (!segment || !segment->attachedToHole()) {
      ReturnFromBelowWorld(*this);
      rests = RestsOutOfSight(agent);
    }
  }
  // Out of sight an insect only walks: sparing its contacts is most of what a crowd far off
  // costs. The navigation's near band reaches past the view, so the body is back in the
  // simulation well before the insect can be seen, and before it can reach the hole.
  if (Rigidbody* body = rigidbody.Get()) Simulate(*body, !rests);
  Animator* a = animator.Get();
  if (!a || !agent) return;
  const float speed = agent->speed();
  a->SetFloat("WalkSpeed", speed > 0.0f ? glm::length(agent->velocity()) / speed : 0.0f);
}

bool InsectDisplay::RestsOutOfSight(const NavMeshAgent* agent) const {
  if (_isFalled || isPicked || _walksToEnd) return false;
  return agent && agent->enabled() && agent->isOnNavMesh() && agent->updateInterval() > 1;
}

void InsectDisplay::WalkToPoint(glm::vec3 target) {
  NavMeshAgent* agent = _agent.Get();
  if (agent && agent->isActiveAndEnabled()) agent->SetDestination(target);
  // The walk plays even when there is no agent to move the body.
  if (Animator* a = animator.Get()) a->SetTrigger("Walk");
}

Routine InsectDisplay::MoveAi() {
  while (!_isFalled) {
    co_await platform::Wait(kWanderPause);
    // A fall during the pause still lets this last walk through; the loop ends after it.
    WalkToPoint(transform().position() + platform::Random::insideUnitSphere() * kWanderRadius);
  }
}

void InsectDisplay::ShowPickableEffect() {
  if (_isShaked || isBonusPickup) return;
  InsectSO* type = insectSo.Get();
  // Type 0 is the one the player starts with: it is never announced.
  if (!type || type->itemIndex == 0) return;
  if (canShakeWhenPickable) StartSequence(VisualDelay());
}

Routine InsectDisplay::VisualDelay() {
  co_await platform::Wait(0.05);
  // Set only now, so a second offer during the wait plays a second bounce.
  _isShaked = true;
  isActive = true;
  Transform& t = transform();
  // Kept on the insect rather than in the callback: a callback of one pointer is stored in the
  // tween itself, where one carrying the scale too would go to the heap, once for every insect
  // that a size level makes pickable. The latest bounce's scale is the one they return to, as
  // the latest bounce-back tween would leave it anyway.
  _shakeScale = t.localScale();
  platform::Tweens::Scale(t, 0.7f * _shakeScale, 0.3f).OnComplete([this] {
    platform::Tweens::Scale(transform(), _shakeScale, 0.5f).SetEase(platform::Ease::OutBounce);
  });
}

void InsectDisplay::Fall() {
  if (_isFalled) return;
  _isFalled = true;

  // A snake is taken as a whole by its snake; its segments do not drop on their own.
  if (SnakePoint* point = GetComponent<SnakePoint>()) {
    if (Snake* snake = point->snake.Get()) snake->PickUp(point);
    return;
  }

  if (Rigidbody* body = rigidbody.Get()) {
    Simulate(*body, true);
    body->SetUseGravity(true);
    body->SetKinematic(false);
    // A falling insect is a heavy one, so the insects it lands on do not hold it up.
    body->SetMass(body->mass() * 100.0f);
  }
  if (NavMeshAgent* agent = _agent.Get(); agent && agent->enabled()) {
    agent->Stop();
    agent->SetEnabled(false);
  }
  if (Animator* a = animator.Get(); a && playAnimWhenFall) a->SetTrigger("Fall");
}

void InsectDisplay::GoToEnd() {
  forceToWalkFood = false;
  // The end area counts arrivals by their bodies, wherever the camera looks.
  _walksToEnd = true;
  if (Rigidbody* body = rigidbody.Get()) Simulate(*body, true);
  // Deliberately meaningless: the game has always logged this text here, and tests and log
  // readers match it letter for letter. Do not "fix" it.
  platform::Log::Write("sdfksdfjsdfjsdfj");
  StartSequence(MoveToEnd());
}

Routine InsectDisplay::MoveToEnd() {
  for (;;) {
    if (gameObject().activeInHierarchy()) {
      // Deliberately meaningless, like GoToEnd's line: pinned by tests, kept letter for letter.
      platform::Log::Write("sfdgsfgdfgdf");
      LevelDisplay* level = LevelDisplay::instance.Get();
      if (EndArea* end = level ? level->endArea.Get() : nullptr) {
        WalkToPoint(end->transform().position());
      }
    }
    co_await platform::Wait(kEndWalkInterval);
  }
}

Routine InsectDisplay::JumpToHole(glm::vec3 jumpPosition) {
  if (NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
  if (auto* collider = GetComponent<platform::MeshCollider>()) collider->SetEnabled(false);

  Transform& t = transform();
  // Rears back, then tips forward head first into the hole.
  const glm::vec3 euler = t.localEulerAngles();
  platform::Tweens::LocalRotate(t, glm::vec3(-30.0f, euler.y, euler.z), 0.3f).OnComplete([&t] {
    const glm::vec3 now = t.localEulerAngles();
    platform::Tweens::LocalRotate(t, glm::vec3(80.0f, now.y, now.z), 0.3f);
  });
  co_await platform::Tweens::Jump(t, jumpPosition, 3.0f, 1, 1.0f).SetDelay(0.2f);
  gameObject().SetActive(false);
}

}  // namespace game
