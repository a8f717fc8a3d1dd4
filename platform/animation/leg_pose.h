#pragma once
// The pose of an insect's six legs, as its animator drives it and the renderer draws it.

namespace platform {

struct LegPose {
  float phase = 0.0f;   // walk cycle in radians; one stride per 2 pi
  float stride = 0.0f;  // 0 standing .. 1 a full stride (walking at the agent's speed)
  float tuck = 0.0f;    // 0 legs out on the ground .. 1 folded under the body (falling)
};

}  // namespace platform
