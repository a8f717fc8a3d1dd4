#pragma once
// A scene's own lighting: every field of RenderSettings, written there when the component wakes,
// so a scene load brings its lighting with it and a lighting change of the last scene (phase two)
// does not stay. Fields a scene leaves out keep RenderSettings' defaults.

#include "platform/content/field_list.h"
#include "platform/rendering/material.h"
#include "platform/rendering/render_settings.h"
#include "platform/scene/component.h"

namespace platform {

// The names content files use for an ambient mode (here and in a game's own lighting records).
const EnumNames<AmbientMode>& AmbientModeNames();

class SceneLighting : public Component {
  SINKHOLE_COMPONENT(SceneLighting)
 public:
  // Before the game's managers, so they see the scene's lighting when they wake.
  static constexpr int kExecutionOrder = -1000;

  Weak<Material> skybox;
  AmbientMode ambientMode = AmbientMode::Trilight;
  Colour ambientSkyColor{0.62f, 0.7f, 0.82f, 1.0f};
  Colour ambientEquatorColor{0.5f, 0.52f, 0.5f, 1.0f};
  Colour ambientGroundColor{0.32f, 0.3f, 0.26f, 1.0f};
  float ambientIntensity = 1.0f;
  Weak<Cubemap> customReflection;
  float reflectionIntensity = 1.0f;
  bool fog = false;
  Colour fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::Linear;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;

  void Awake() override { Apply(); }
  void Apply() const;

  static void Fields(FieldList<SceneLighting>& f);
};

}  // namespace platform
