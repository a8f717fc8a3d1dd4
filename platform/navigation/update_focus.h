#pragma once
// Where the crowd spends its work: agents within `nearRadius` of `point` (across the ground, in
// X and Z) move every frame, those within `farRadius` every `midInterval` frames and the rest
// every `farInterval` frames, each time by the whole time they skipped. Meant for what the
// player sees around a point of interest; agents out of sight keep their paths, speeds and
// arrivals, only in coarser steps.

#include <glm/glm.hpp>

namespace platform {

struct NavUpdateFocus {
  glm::vec3 point{0.0f};
  float nearRadius = 0.0f;
  float farRadius = 0.0f;
  int midInterval = 2;
  int farInterval = 4;
};

}  // namespace platform
