#pragma once
// A scene's own lighting, handed to the scene's RenderSettings when the component wakes. Fields a
// scene leaves out keep Lighting's defaults.

#include "platform/content/field_list.h"
#include "platform/rendering/lighting.h"
#include "platform/scene/component.h"

namespace platform {

// The names content files use for an ambient mode (here and in a game's own lighting records).
const EnumNames<AmbientMode>& AmbientModeNames();

class SceneLighting : public Component, public Lighting {
  SINKHOLE_COMPONENT(SceneLighting)
 public:
  // Before the game's managers, so they see the scene's lighting when they wake.
  static constexpr int kExecutionOrder = -1000;

  void Awake() override { Apply(); }
  void Apply() const;

  static void Fields(FieldList<SceneLighting>& f);
};

}  // namespace platform
