#pragma once
// Confetti for a celebration on the HUD: a burst of small tinted slips that fly up and out of a
// canvas point, tumble, fall and fade. The slips are made once, when the object is created, and
// reused by every burst, so a burst in play makes nothing.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class ConfettiBurst : public platform::Component {
  SINKHOLE_COMPONENT(ConfettiBurst)
 public:
  int count = 36;
  float lifetime = 1.2f;
  // Launch speed range, canvas units per second, and the fall's acceleration.
  float minSpeed = 600.0f;
  float maxSpeed = 1300.0f;
  float gravity = 2400.0f;
  glm::vec2 slipSize{22.0f, 12.0f};

  static void Fields(platform::FieldList<ConfettiBurst>& f);

  void Awake() override;
  void Update() override;

  // Throws every slip from `point` (canvas units); a burst still flying starts over.
  void Burst(glm::vec2 point);
  bool flying() const { return age_ < lifetime; }

 private:
  struct Slip {
    platform::Weak<platform::Image> image;
    glm::vec2 position{0.0f};
    glm::vec2 velocity{0.0f};
    float angle = 0.0f;
    float spin = 0.0f;
  };
  std::vector<Slip> slips_;
  float age_ = 1e9f;
  platform::Pcg32 random_{0x5eed, 7};
  float Uniform(float lo, float hi);
};

}  // namespace game
