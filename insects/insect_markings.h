#pragma once
// Markings that must read at a glance, built as geometry of their own rather than painted on
// vertex colours (which blur across a shell's coarse triangles): the ladybug's round spots, the
// bee's clean stripes, the beetle's wing-case seam.

#include <vector>

#include <glm/glm.hpp>

#include "platform/rendering.h"

namespace game {

// An ellipsoid shell around the Z axis (the body's length) whose colour changes in sharp bands:
// `bands` are (from, to) pairs along Z as shares of the radius (-1 the tail, 1 the front), drawn
// in `band`, the rest in `colour`. Each band edge is a ring of its own, so the edge stays straight.
void BandedShell(platform::MeshBuilder& b, glm::vec3 centre, glm::vec3 radii,
                 const std::vector<glm::vec2>& bands, platform::Colour colour,
                 platform::Colour band);

// Round spots sitting on an ellipsoid shell: each a flat lens standing proud of the surface at a
// direction of the unit sphere (scaled by the shell's radii), `size` its radius.
void ShellSpots(platform::MeshBuilder& b, glm::vec3 centre, glm::vec3 radii,
                const std::vector<glm::vec3>& directions, float size, platform::Colour colour);

// A thin ridge along the top of a shell from its tail to its front (the seam between a beetle's
// or a ladybug's wing cases).
void ShellSeam(platform::MeshBuilder& b, glm::vec3 centre, glm::vec3 radii, float width,
               platform::Colour colour);

}  // namespace game
