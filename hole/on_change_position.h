#pragma once
// The cutter: moves with the hole and rebuilds the cut ground (ground outline minus hole outline)
// whenever the hole moves or resizes, and switches the bodies that come near the hole from the
// plain ground to the cut one.
//
// Setting up a level (world Y up, the ground's top at height h):
//   - Plain ground: an object with a solid collider whose top is at h (a box), on the Default
//     layer, with no Rigidbody. -> GroundCollider.
//   - Ground outline: an object at the world origin, unrotated, scale 1, with a PolygonCollider2D
//     whose path 0 is the ground's outline in world units, 2D X = world X and 2D Y = world Z.
//     Path 1 belongs to the cutter. -> ground2DCollider.
//   - Cut ground: an object at (0, h, 0), Euler (90, 0, 0), scale 1, with a MeshCollider (not
//     convex) and no Rigidbody: the turn lays the 2D plane on the ground, 2D X on world X and
//     2D Y on world Z. A MeshRenderer on it without a MeshFilter draws the cut ground as bodies
//     collide with it, gap included (a pitDepth gives the dark pit). -> GeneraterMeshCollider.
//   - Hole outline: an object of its own, outside the hole's hierarchy and not under the ground
//     outline (a root), with a PolygonCollider2D whose path 0 is the hole's outline around its
//     own origin (32 to 64 points keep a rebuild cheap). The cutter moves it to (x, z, 0) of the
//     hole and scales it by the cutter's local scale times initialScale. -> hole2DCollider.
//   - The cutter: this component on a child of the hole with local scale 1 (the child's world
//     scale follows the hole, its local scale stays 1, so the outline is scaled by initialScale
//     alone, which the hole sets to its size level's baseSize: the gap grows in step with the
//     hole's mask; on the hole's own object it would grow with the square of baseSize). The
//     cutting trigger sits on the same object: a trigger collider about as wide as the hole's
//     outline (insects told to fall on the rim of a wider one stay there) and reaching from below
//     the plain ground's bottom (a body that leaves it while still inside the ground box is
//     switched back and pushed out of the box) to above the tallest insect. That object should
//     hold no other collider and the hole no Rigidbody: trigger reports reach every component of
//     a trigger's object, and of its rigid body's object, so another trigger there (the pickup
//     trigger, the magnet's) would switch grounds as well. Put the pickup trigger and the magnet
//     on other children of the hole.
//   - Obstacles: objects on the layer "Obstacles" with a collider; active ones never touch the
//     cut ground until they enter the cutting trigger.
//
// Steady state: a rebuild reuses the storage of the outline, the mesh and the collider, so a
// moving hole allocates nothing once they have grown to size (a hole that crosses the ground's
// outline goes through the clipping library, which allocates).

#include <vector>

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/geometry/mesh_data.h"
#include "platform/physics.h"
#include "platform/polygon2d.h"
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

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  // How many times the cut ground was rebuilt since the component was made.
  int rebuildCount() const { return _rebuildCount; }

 private:
  void MakeHole2D();
  void Make3DMeshCollider();
  // Off the plain ground and onto the cut one (`toCut`), or back.
  void SwitchGround(platform::Collider& other, bool toCut);

  // The mesh built last. Each build overwrites it in place, so there is one at a time and its
  // storage is reused; the collider keeps its own copy.
  platform::MeshData GeneratedMesh;
  std::vector<glm::vec2> _holePoints;  // the hole's outline in world X / Z
  int _rebuildCount = 0;
};

}  // namespace game
