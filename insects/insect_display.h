#pragma once
// One insect in the scene: its type, its pickup state, its body, colliders and agent. In phase
// one it wanders, shows a squash-and-bounce once the hole is big enough for its type, drops
// when the hole's cutter reaches it, and at the end of the level walks to the end area and jumps
// in.

#include <glm/glm.hpp>

#include "game_flow/execution_order.h"
#include "platform/animation.h"
#include "platform/content.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/sequence.h"

namespace game {

class FoodPiece;
class InsectSO;

class InsectDisplay : public platform::Component {
  SINKHOLE_COMPONENT(InsectDisplay)
 public:
  static constexpr int kExecutionOrder = execution_order::kInsects;

  // Radius of the sphere around the insect in which it picks its next wandering goal; the goal
  // may lie above or below it too, and the agent finds the ground there.
  static constexpr float kWanderRadius = 8.0f;
  static constexpr double kWanderPause = 2.0;
  static constexpr double kEndWalkInterval = 0.5;

  bool isBonusPickup = false;
  platform::Weak<InsectSO> insectSo;
  bool isPicked = false;
  bool isActive = false;
  platform::Weak<platform::Animator> animator;
  bool canWalkInFirstStage = false;
  platform::Weak<platform::Rigidbody> rigidbody;
  platform::Weak<platform::SkinnedMeshRenderer> skinnedMeshRenderer;
  platform::Weak<platform::MeshRenderer> meshRenderer;
  bool isTakeFood = false;
  bool canShakeWhenPickable = false;
  bool playAnimWhenFall = false;
  platform::Weak<platform::Transform> colliderParent;
  bool useMeshCollider = false;
  bool useOtherMeshCollider = false;
  bool useCapsuleCollider = false;
  bool useBoxCollider = false;
  bool usePrismCollider = false;
  // Height, in the insect's own space, at which a carried food piece rides.
  float pieceCarryHeight = 0.0f;
  bool isGetCloseToFood = false;
  bool forceToWalkFood = false;

  static void Fields(platform::FieldList<InsectDisplay>& f);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Sends the agent (when it is on and enabled) to `target` as given, and plays the walk.
  void WalkToPoint(glm::vec3 target);
  // Wanders until the insect falls: every 2 s a new goal around where it stands.
  platform::Routine MoveAi();
  // The hole has grown big enough for this insect's type: after a moment the insect becomes
  // pickable and squashes and bounces back. Once only; never for type 0 or bonus insects.
  void ShowPickableEffect();
  // Makes the insect drop: gravity on, agent off; does nothing the second time. A snake segment
  // hands the fall to its snake instead.
  void Fall();
  // The level has ended: stop chasing food and head for the end area.
  void GoToEnd();
  // Walks to the level's end area, renewing the goal every half second, until the insect is
  // deactivated.
  platform::Routine MoveToEnd();
  // The final hop into the end area, started by the end area on itself: tip back, tip forward,
  // jump to `jumpPosition` and vanish.
  platform::Routine JumpToHole(glm::vec3 jumpPosition);

  // Phase two (insects/insect_display_phase_two.cpp).
  // The insect of a trigger report when it is a "Pickable" insect: the collider's own object,
  // or the object of the rigid body the collider belongs to. Null otherwise.
  static InsectDisplay* FromCollider(platform::Collider& other);
  // Where a fired insect lands: 2 to 4 units in front of the hole along +z and up to 2 to either
  // side, for a draw `draw` inside the unit sphere.
  static glm::vec3 LandingPoint(glm::vec3 holePosition, glm::vec3 draw);
  // Fired out of the hole (started on the hole): pops up from below it with a jump, turns
  // upright, lands in front of it and runs to the nearest eatable piece of the target food, or
  // to the end area once the food is eaten. A snake segment hands the launch to its snake.
  platform::Routine SpawnFromPlayer();
  // Walks to the foot of `foodPiece` (read once) until within 0.8 of it or released by the
  // level's end; then isGetCloseToFood is set. Sets forceToWalkFood at once.
  platform::Routine GoAndEat(FoodPiece& foodPiece);
  // Grabs `piece` (or a bitten copy), lifts it onto the back at pieceCarryHeight and carries it
  // to the end area. Sets isTakeFood at once.
  platform::Routine TakeFood(platform::GameObject& piece);

 private:
  platform::Routine VisualDelay();
  void ChooseColliders();
  // An insect of phase one, on its agent, that the navigation moves in a coarse band (out of the
  // camera's sight): its body may leave the physics simulation until it comes near.
  bool RestsOutOfSight(const platform::NavMeshAgent* agent) const;
  // Puts the body in or out of the simulation. The insect remembers what it last asked of which
  // body (nothing else switches an insect's body), so its frame need not read the body to find
  // it already as wanted: that read was the frame's costliest cache miss.
  void Simulate(platform::Rigidbody& body, bool simulated);

  bool _isShaked = false;
  bool _isFalled = false;
  bool _walksToEnd = false;
  glm::vec3 _shakeScale{1.0f};  // what the pickable bounce returns to
  platform::Weak<platform::NavMeshAgent> _agent;
  platform::ObjectId _simulatedBody;  // the body Simulate last switched, and how
  bool _simulatedAs = true;
};

}  // namespace game
