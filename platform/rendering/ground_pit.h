#pragma once
// The pit under a ground with gaps: for every open edge of the ground mesh (an edge of one
// triangle only: the rim of a hole, or the ground's own outline) a wall straight down, and a
// floor under the whole ground, all in dark earth colours that fade to black at the bottom.
// Built in world space from the ground's world matrix, so "down" is the world's -Y however the
// ground object is turned.

#include <glm/glm.hpp>

#include "platform/rendering/mesh.h"

namespace platform {

class GroundPit {
 public:
  // Replaces `out` with the pit of `ground` placed by `toWorld`, `depth` world units deep.
  // `out`'s storage is reused.
  static void Build(const Mesh& ground, const glm::mat4& toWorld, float depth, Mesh& out);

  // Wall colours at the rim and at the bottom, and the floor's (untinted vertex colours).
  // The rim's soil is lit and warm, so the wall reads as earth going down into the dark.
  static constexpr Colour kRim{0.52f, 0.34f, 0.19f, 0.0f};
  static constexpr Colour kBottom{0.02f, 0.015f, 0.01f, 0.0f};
};

}  // namespace platform
