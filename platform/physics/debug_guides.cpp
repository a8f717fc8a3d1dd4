/*
 * Gathers debug wire lines into the caller's vector. Collect wraps that vector in a temporary
 * guide object and raises the shared event with it, so registered drawers append through that
 * object while the call lasts. The sphere and icon helpers build their figures from Line, which
 * does the appending.
 */
#include "platform/physics/debug_guides.h"

#include <cmath>
#include <numbers>

namespace platform {
namespace {

// Enough segments for a circle to read round at the sizes guides are drawn.
constexpr int kCircleSegments = 32;

}  // namespace

Event<DebugGuides&>& DebugGuides::Drawers() {
  static Event<DebugGuides&> drawers;
  return drawers;
}

void DebugGuides::Collect(std::vector<DebugLine>& out) {
  DebugGuides guides(out);
  Drawers().Raise(guides);
}

void DebugGuides::Line(glm::vec3 from, glm::vec3 to, glm::vec3 colour) {
  out_->push_back({from, to, colour});
}

void DebugGuides::WireSphere(glm::vec3 centre, float radius, glm::vec3 colour) {
  const glm::vec3 axes[3][2] = {
      {{1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}};
  for (const auto& plane : axes) {
    glm::vec3 prev = centre + radius * plane[0];
    // Starts at 1 because prev already holds angle 0; the last step is a full turn and closes the
    // circle, making 96 lines per sphere.
    for (int i = 1; i <= kCircleSegments; ++i) {
      float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                static_cast<float>(kCircleSegments);
      glm::vec3 next = centre + radius * (std::cos(a) * plane[0] + std::sin(a) * plane[1]);
      Line(prev, next, colour);
      prev = next;
    }
  }
}

void DebugGuides::Icon(glm::vec3 at, glm::vec3 colour, float size) {
  Line(at - glm::vec3(size, 0, 0), at + glm::vec3(size, 0, 0), colour);
  Line(at - glm::vec3(0, size, 0), at + glm::vec3(0, size, 0), colour);
  Line(at - glm::vec3(0, 0, size), at + glm::vec3(0, 0, size), colour);
}

}  // namespace platform
