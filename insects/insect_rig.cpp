/*
 * Poses each leg in its own pass: a walk-cycle angle places the foot, tuck blends it towards the
 * belly, and the knee is then solved from the hip, the foot and the two bone lengths. Nothing is
 * kept between calls. Results go to the caller's vector, resized first, with leg i at entries 2i
 * and 2i + 1.
 */
#include "insects/insect_rig.h"

#include <algorithm>
#include <cmath>

namespace game {

InsectRig::InsectRig(std::vector<InsectLeg> legs, float thigh, float shin, float thickness,
                     float stepLength, platform::Colour legColour)
    : LegRig(legColour),
      legs_(std::move(legs)),
      thigh_(thigh),
      shin_(shin),
      thickness_(thickness),
      stepLength_(stepLength) {}

void InsectRig::Pose(const platform::LegPose& pose, std::vector<Segment>& out) const {
  out.resize(segmentCount());
  const float stride = std::clamp(pose.stride, 0.0f, 1.5f);
  const float tuck = std::clamp(pose.tuck, 0.0f, 1.0f);
  for (size_t i = 0; i < legs_.size(); ++i) {
    const InsectLeg& leg = legs_[i];
    float t = pose.phase + leg.phaseOffset;
    // Stance pushes the foot back along the ground; the swing brings it forward in the air.
    glm::vec3 foot = leg.foot;
    foot.z += 0.5f * stepLength_ * stride * std::sin(t);
    foot.y += 0.35f * stepLength_ * stride * std::max(0.0f, std::cos(t));
    // Tucked: the foot folds in under the belly, close to the hip.
    glm::vec3 folded(leg.hip.x * 0.35f, leg.hip.y * 0.55f, leg.hip.z * 0.8f + 0.02f);
    foot = glm::mix(foot, folded, tuck);

    glm::vec3 hip = leg.hip;
    glm::vec3 reach = foot - hip;
    float d = glm::length(reach);
    // Just short of a straight leg, so the knee keeps a slight bend; a foot further away is pulled
    // back along the same line.
    const float maxReach = (thigh_ + shin_) * 0.999f;
    if (d > maxReach) {
      reach *= maxReach / d;
      d = maxReach;
      foot = hip + reach;
    }
    d = std::max(d, 1e-4f);
    glm::vec3 dir = reach / d;
    // Knees bend up and outwards.
    glm::vec3 outward(hip.x >= 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
    glm::vec3 bend = glm::vec3(0, 1, 0) + 0.3f * outward;
    bend -= dir * glm::dot(bend, dir);
    if (glm::length(bend) < 1e-4f) bend = glm::vec3(0, 0, 1) - dir * dir.z;
    bend = glm::normalize(bend);
    // Law of cosines: distance from hip to the knee's foot point on the hip-foot line. Thigh 0.3,
    // shin 0.4 and d 0.5 give a = 0.18 and h = 0.24.
    float a = (thigh_ * thigh_ - shin_ * shin_ + d * d) / (2.0f * d);
    a = std::clamp(a, -thigh_, thigh_);
    float h = std::sqrt(std::max(0.0f, thigh_ * thigh_ - a * a));
    glm::vec3 knee = hip + dir * a + bend * h;
    out[2 * i] = {hip, knee, thickness_};
    out[2 * i + 1] = {knee, foot, thickness_ * 0.8f};
  }
}

}  // namespace game
