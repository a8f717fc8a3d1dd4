#pragma once
// Keeps the insects the player can see moving every frame and lets the others move in coarser
// steps: each frame it hands the navigation a focus round the ground the main camera sees (the
// hole in phase one), `margin` wider so that an insect walking into sight is already at full
// rate. Insects within `midBand` beyond that move every second frame, the rest every fourth;
// they keep their paths, speeds and arrivals. When the view reaches the horizon (or there is no
// camera) every insect moves every frame.

#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class SwarmFocus : public platform::Component {
  SINKHOLE_COMPONENT(SwarmFocus)
 public:
  float margin = 5.0f;
  float midBand = 10.0f;

  static void Fields(platform::FieldList<SwarmFocus>& f);

  void Update() override;
  void OnDisable() override;
};

}  // namespace game
