#pragma once
// Draws what the hole's gap has taken hold of down into the pit. A fallen insect that the hole
// can take (active or a bonus pickup) and whose middle is over the gap is carried along with
// the hole, towards the gap's middle, and sinks faster than gravity alone would take it: a hole
// dragged at full speed passes an insect in a fifth of a second, too short for it to drop below
// the rim by itself, and an insect whose middle sits just inside the rim would otherwise rest
// there on the rim's edge. Insects the hole cannot take yet are left to the physics of the rim.

#include <vector>

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace game {

class OnChangePosition;

class GapPull : public platform::Component {
  SINKHOLE_COMPONENT(GapPull)
 public:
  // The cutter whose hole outline (scaled by the cutter's world scale) is the gap.
  platform::Weak<OnChangePosition> cutter;
  // Extra downward acceleration over the gap, world units per second squared.
  float sinkAcceleration = 30.0f;
  // How fast an insect is drawn towards the gap's middle: its sideways speed relative to the
  // hole is this many times its distance from the middle, per second.
  float centring = 10.0f;
  // How far below the hole the pull acts, in the hole's own units (the depth of the rim, scaled
  // with the hole): below it what sank is left to the pit; drawing it on to the middle would
  // stack the collected insects into a column.
  float depth = 0.6f;
  // How far above the hole, in world units.
  float height = 0.6f;

  static void Fields(platform::FieldList<GapPull>& f) {
    f.Add("cutter", &GapPull::cutter).Required();
    f.Add("sinkAcceleration", &GapPull::sinkAcceleration);
    f.Add("centring", &GapPull::centring);
    f.Add("depth", &GapPull::depth);
    f.Add("height", &GapPull::height);
  }

  void OnEnable() override;
  void FixedUpdate() override;

 private:
  glm::vec3 _lastPosition{0.0f};
  glm::vec3 _holeVelocity{0.0f};
  bool _placed = false;
  std::vector<platform::Collider*> _hits;
  std::vector<platform::Rigidbody*> _bodies;
};

}  // namespace game
