#pragma once
// The cutter: moves with the hole and rebuilds the cut ground (ground outline minus hole outline)
// whenever the hole moves or resizes.

#include <memory>

#include "platform/content.h"
#include "platform/physics.h"
#include "platform/polygon2d.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace game {

class OnChangePosition : public platform::Component {
  SINKHOLE_COMPONENT(OnChangePosition)
 public:
  OnChangePosition() = default;
  OnChangePosition(const OnChangePosition& other)
      : platform::Component(other),
        hole2DCollider(other.hole2DCollider),
        ground2DCollider(other.ground2DCollider),
        GeneraterMeshCollider(other.GeneraterMeshCollider),
        initialScale(other.initialScale),
        GroundCollider(other.GroundCollider) {}

  platform::Weak<platform::PolygonCollider2D> hole2DCollider;
  platform::Weak<platform::PolygonCollider2D> ground2DCollider;
  platform::Weak<platform::MeshCollider> GeneraterMeshCollider;
  float initialScale = 0.5f;
  platform::Weak<platform::Collider> GroundCollider;

  static void Fields(platform::FieldList<OnChangePosition>& f) {
    f.Add("hole2DCollider", &OnChangePosition::hole2DCollider);
    f.Add("ground2DCollider", &OnChangePosition::ground2DCollider);
    f.Add("GeneraterMeshCollider", &OnChangePosition::GeneraterMeshCollider);
    f.Add("initialScale", &OnChangePosition::initialScale);
    f.Add("GroundCollider", &OnChangePosition::GroundCollider);
  }

 private:
  // The mesh built last; owned here and replaced by the next build.
  std::shared_ptr<platform::Mesh> GeneratedMesh;
};

}  // namespace game
