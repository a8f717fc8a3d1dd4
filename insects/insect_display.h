#pragma once
// One insect in the scene: its type, its pickup state, its body, colliders and agent.

#include "game_flow/execution_order.h"
#include "platform/animation.h"
#include "platform/content.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace game {

class InsectSO;

class InsectDisplay : public platform::Component {
  SINKHOLE_COMPONENT(InsectDisplay)
 public:
  static constexpr int kExecutionOrder = execution_order::kInsects;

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
  // Height, in the insect's own space, at which a carried food piece rides.
  float pieceCarryHeight = 0.0f;
  bool isGetCloseToFood = false;
  bool forceToWalkFood = false;

  static void Fields(platform::FieldList<InsectDisplay>& f);

  // Marks the insect as pickable; repeated calls change nothing.
  void ShowPickableEffect() {
    // The pickable bounce comes with the insect behaviour's own part of the game.
  }
  // Makes the insect drop: gravity on, agent off; does nothing the second time.
  void Fall();

 private:
  bool _isShaked = false;
  bool _isFalled = false;
  platform::Weak<platform::NavMeshAgent> _agent;
};

}  // namespace game
