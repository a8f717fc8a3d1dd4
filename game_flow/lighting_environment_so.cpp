#include "game_flow/lighting_environment_so.h"

namespace game {

void LightingEnvironmentSO::Fields(platform::FieldList<LightingEnvironmentSO>& f) {
  f.Add("skybox", &LightingEnvironmentSO::skybox);
  f.Add("skyColor", &LightingEnvironmentSO::skyColor);
  f.Add("equatorColor", &LightingEnvironmentSO::equatorColor);
  f.Add("groundColor", &LightingEnvironmentSO::groundColor);
  f.Add("ambientMode", &LightingEnvironmentSO::ambientMode, platform::AmbientModeNames());
  f.Add("cubemap", &LightingEnvironmentSO::cubemap);
  f.Add("useFog", &LightingEnvironmentSO::useFog);
  f.Add("fogColor", &LightingEnvironmentSO::fogColor);
  f.Add("fogStart", &LightingEnvironmentSO::fogStart);
  f.Add("fogEnd", &LightingEnvironmentSO::fogEnd);
}

void LightingEnvironmentSO::SetLightingForSecondPhase() const {
  using platform::RenderSettings;
  RenderSettings::skybox = skybox;
  RenderSettings::ambientMode = ambientMode;
  RenderSettings::ambientSkyColor = skyColor;
  RenderSettings::ambientEquatorColor = equatorColor;
  RenderSettings::ambientGroundColor = groundColor;
  RenderSettings::customReflection = cubemap;
  RenderSettings::fog = useFog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogStartDistance = fogStart;
  RenderSettings::fogEndDistance = fogEnd;
}

}  // namespace game
