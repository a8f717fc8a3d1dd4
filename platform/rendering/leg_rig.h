#pragma once
// Legs drawn onto a mesh: a rig that the renderer poses every frame from the object's LegPose and
// draws as thin tubes, one per segment. The engine knows how to draw and bake segments; what the
// legs are (how many, where they join the body, how they walk) is the rig's own, so the game
// gives its bodies a rig of its own kind.

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/animation/leg_pose.h"
#include "platform/curve/colour.h"

namespace platform {

class Mesh;

// One piece of a leg: a tube from a to b.
struct LegSegment {
  glm::vec3 a{0.0f};
  glm::vec3 b{0.0f};
  float radius = 0.0f;
};

class LegRig {
 public:
  using Segment = LegSegment;

  explicit LegRig(Colour legColour) : legColour_(legColour) {}
  virtual ~LegRig() = default;

  // Vertex colour of the legs (alpha as in mesh.h: 1 tints with the material).
  Colour legColour() const { return legColour_; }
  virtual size_t segmentCount() const = 0;
  // Writes segmentCount() segments into `out` (resized), in mesh space.
  virtual void Pose(const LegPose& pose, std::vector<Segment>& out) const = 0;

  // Maps the unit segment mesh (a tube of radius 1 from y = 0 to y = 1) onto a segment.
  static glm::mat4 SegmentMatrix(const Segment& s);
  // The shared unit segment mesh.
  static const std::shared_ptr<Mesh>& SegmentMesh();

  // The body with its legs in the pose, as one mesh: `out` gets the body's triangles followed by
  // every leg segment. Reuses `out`'s storage.
  void Bake(const Mesh& body, const LegPose& pose, Mesh& out) const;

 private:
  Colour legColour_;
};

}  // namespace platform
