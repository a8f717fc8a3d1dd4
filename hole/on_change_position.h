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
//     2D Y on world Z. A MeshRenderer on it draws the cut ground, gap included (a pitDepth gives
//     the dark pit): before each drawn frame the cutter gives it a MeshFilter with the shape
//     of that frame's outline. -> GeneraterMeshCollider.
//   - Hole outline: an object of its own, outside the hole's hierarchy and not under the ground
//     outline (a root), with a PolygonCollider2D whose path 0 is the hole's outline around its
//     own origin at the hole's scale 1 (32 to 64 points keep a rebuild cheap). The cutter moves
//     it to (x, z, 0) of the hole and scales it by the cutter's world scale (X and Z), so the gap
//     follows the hole's drawn size step by step. -> hole2DCollider.
//   - The cutter: this component on the hole or on a child of it (a child keeps the trigger
//     and its reports apart from the hole's other volumes). initialScale is kept at the size
//     level's baseSize by the hole but does not scale the cut. The cutting trigger sits on the
//     cutter's object: a trigger collider about as wide as the hole's
//     outline (insects told to fall on the rim of a wider one stay there) and reaching from below
//     the plain ground's bottom (a body that leaves it while still inside the ground box is
//     switched back and pushed out of the box) to above the tallest insect. That object should
//     hold no other collider and the hole no Rigidbody: trigger reports reach every component of
//     a trigger's object, and of its rigid body's object, so another trigger there (the pickup
//     trigger, the magnet's) would switch grounds as well. Put the pickup trigger and the magnet
//     on other children of the hole.
//   - Obstacles: objects on the layer "Obstacles" with a collider; active ones never touch the
//     cut ground until they enter the cutting trigger. Nor do the rigid bodies active when the
//     level starts (the insects): the plain ground carries them until the trigger switches them.
//
// Steady state: a rebuild reuses the storage of the outline, the mesh and the collider, so a
// moving hole allocates nothing once they have grown to size (a hole that crosses the ground's
// outline goes through the clipping library, which allocates).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/physics.h"
#include "platform/polygon2d.h"
#include "platform/scene.h"

namespace game {

class OnChangePosition : public platform::Component {
  SINKHOLE_COMPONENT(OnChangePosition)
 public:
  platform::Weak<platform::PolygonCollider2D> hole2DCollider;
  platform::Weak<platform::PolygonCollider2D> ground2DCollider;
  platform::Weak<platform::MeshCollider> GeneraterMeshCollider;
  // The size level's baseSize (the hole keeps it so); the cut itself follows the cutter's world
  // scale.
  float initialScale = 0.5f;
  platform::Weak<platform::Collider> GroundCollider;

  static void Fields(platform::FieldList<OnChangePosition>& f) {
    f.Add("hole2DCollider", &OnChangePosition::hole2DCollider).Required();
    f.Add("ground2DCollider", &OnChangePosition::ground2DCollider).Required();
    f.Add("GeneraterMeshCollider", &OnChangePosition::GeneraterMeshCollider).Required();
    f.Add("initialScale", &OnChangePosition::initialScale);
    f.Add("GroundCollider", &OnChangePosition::GroundCollider).Required();
  }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  // How many times the cut ground was rebuilt since the component was made.
  int rebuildCount() const { return _cut->rebuildCount; }
  // The gap's radius about the cutter, in world units, at the cutter's present scale: the
  // outline's farthest point (0 without an outline).
  float GapRadius() const;
  // The ground outline's bounding box in world X / Z (path 0 of the ground outline, which sits at
  // the origin); false without an outline.
  bool GroundBounds(glm::vec2& min, glm::vec2& max) const;

 private:
  // Moves and scales the outline to the cutter as it stands now.
  void PlaceOutline();
  void MakeHole2D();
  void Make3DMeshCollider();
  // Before a frame is drawn: the drawn cut ground from the outline of this frame, so the drawn
  // gap never trails the drawn hole (the collider is rebuilt in physics steps, which run before
  // the hole moves in a frame and not in every frame).
  void DrawCut();
  // Off the plain ground and onto the cut one (`toCut`), or back.
  void SwitchGround(platform::Collider& other, bool toCut);

  // What the cutter built for itself. A template copy starts without it.
  struct CutState {
    // Where the next mesh is built: each build is swapped into the collider, which hands back the
    // mesh it held, so both meshes' storage is reused and nothing is copied.
    platform::MeshData GeneratedMesh;
    std::vector<glm::vec2> holePoints;  // the hole's outline in world X / Z
    int rebuildCount = 0;
    platform::MeshData drawnMesh;
    uint64_t drawnVersion = 0;  // the cutter's world version the drawn mesh was built for
    bool drawn = false;
  };
  platform::ResetOnCopy<CutState> _cut;
};

}  // namespace game
