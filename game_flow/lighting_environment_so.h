#pragma once
// The lighting of phase two: sky, ambient colours and mode, reflection source and fog, applied to
// the level scene's render settings at the switch. The fog mode stays as the scene has it.

#include "platform/content.h"
#include "platform/rendering.h"

namespace game {

class LightingEnvironmentSO : public platform::DataAsset {
  SINKHOLE_DATA_ASSET(LightingEnvironmentSO)
 public:
  platform::Weak<platform::Material> skybox;
  platform::Colour skyColor;
  platform::Colour equatorColor;
  platform::Colour groundColor;
  platform::AmbientMode ambientMode = platform::AmbientMode::Skybox;
  platform::Weak<platform::Cubemap> cubemap;
  bool useFog = false;
  platform::Colour fogColor;
  float fogStart = 0.0f;
  float fogEnd = 0.0f;

  static void Fields(platform::FieldList<LightingEnvironmentSO>& f);

  void SetLightingForSecondPhase(platform::RenderSettings& settings) const;
};

}  // namespace game
