#pragma once
// The legs of an insect body: six hips on the body, two segments per leg (thigh and shin), feet on
// the ground at mesh y = 0. A pose moves the feet in a tripod gait (front and hind legs of one
// side with the middle leg of the other) and folds them under the body as it tucks; the knees
// follow by two-bone reach, bending upwards.
//
// Mesh space: +Z is the head, +X the insect's right, +Y up.

#include <vector>

#include "platform/rendering.h"

namespace game {

struct InsectLeg {
  glm::vec3 hip{0.0f};
  glm::vec3 foot{0.0f};      // resting foot on the ground
  float phaseOffset = 0.0f;  // radians into the walk cycle
};

class InsectRig : public platform::LegRig {
 public:
  InsectRig(std::vector<InsectLeg> legs, float thigh, float shin, float thickness, float stepLength,
            platform::Colour legColour);

  const std::vector<InsectLeg>& legs() const { return legs_; }
  size_t segmentCount() const override { return legs_.size() * 2; }

  // Thigh then shin for each leg.
  void Pose(const platform::LegPose& pose, std::vector<Segment>& out) const override;

 private:
  std::vector<InsectLeg> legs_;
  float thigh_;
  float shin_;
  float thickness_;
  float stepLength_;
};

}  // namespace game
