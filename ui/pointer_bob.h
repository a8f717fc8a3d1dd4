#pragma once
// A small up-and-down bob of a pointer (a tutorial's hand) while it is shown, so the eye finds it.

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class PointerBob : public platform::Component {
  SINKHOLE_COMPONENT(PointerBob)
 public:
  // Local offset at the far end of the bob, and the time of one way.
  glm::vec3 offset{0.0f, 30.0f, 0.0f};
  float halfPeriod = 0.45f;

  static void Fields(platform::FieldList<PointerBob>& f) {
    f.Add("offset", &PointerBob::offset);
    f.Add("halfPeriod", &PointerBob::halfPeriod);
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  glm::vec3 rest_{0.0f};
  bool moving_ = false;
};

}  // namespace game
