#pragma once
// The legs of an insect body: six hips on the body, two segments per leg (thigh and shin), feet on
// the ground at mesh y = 0. A pose moves the feet in a tripod gait (front and hind legs of one
// side with the middle leg of the other) and folds them under the body as it tucks; the knees
// follow by two-bone reach, bending upwards.
//
// Mesh space: +Z is the head, +X the insect's right, +Y up.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/animation/leg_pose.h"
#include "platform/curve/colour.h"

namespace platform {

class Mesh;

struct InsectLeg {
  glm::vec3 hip{0.0f};
  glm::vec3 foot{0.0f};      // resting foot on the ground
  float phaseOffset = 0.0f;  // radians into the walk cycle
};

class InsectRig {
 public:
  struct Segment {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    float radius = 0.0f;
  };

  InsectRig(std::vector<InsectLeg> legs, float thigh, float shin, float thickness, float stepLength,
            Colour legColour);

  const std::vector<InsectLeg>& legs() const { return legs_; }
  // Vertex colour of the legs (alpha as in mesh.h: 1 tints with the material).
  Colour legColour() const { return legColour_; }
  size_t segmentCount() const { return legs_.size() * 2; }

  // Writes segmentCount() segments into `out` (resized), thigh then shin for each leg.
  void Pose(const LegPose& pose, std::vector<Segment>& out) const;

  // Maps the unit segment mesh (a cylinder of radius 1 from y = 0 to y = 1) onto a segment.
  static glm::mat4 SegmentMatrix(const Segment& s);
  // The shared unit segment mesh.
  static const std::shared_ptr<Mesh>& SegmentMesh();

  // The body with its legs in the pose, as one mesh: `out` gets the body's triangles followed by
  // every leg segment. Reuses `out`'s storage.
  void Bake(const Mesh& body, const LegPose& pose, Mesh& out) const;

 private:
  std::vector<InsectLeg> legs_;
  float thigh_;
  float shin_;
  float thickness_;
  float stepLength_;
  Colour legColour_;
};

}  // namespace platform
