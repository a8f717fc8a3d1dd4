#pragma once
// The hole's visible mask: its materials move to a late render queue, so that they draw after
// the ground (and every other opaque surface) and the mask shows over the ground's gap.

#include "platform/scene.h"

namespace game {

class MaskObject : public platform::Component {
  SINKHOLE_COMPONENT(MaskObject)
 public:
  static constexpr int kRenderQueue = 3002;

  void Start() override;
};

}  // namespace game
