/*
 * Turns the scene's lighting into that of phase two. It works on a copy of the current render
 * settings, overwrites the values this asset holds and applies the copy in one call;
 * LevelDisplay::ToSecondPhase triggers it after swapping the phase roots.
 */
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

void LightingEnvironmentSO::SetLightingForSecondPhase(platform::RenderSettings& settings) const {
  // What this record does not name (the fog mode and density, the intensities) stays the scene's.
  platform::Lighting lighting = settings;
  lighting.skybox = skybox;
  lighting.ambientMode = ambientMode;
  lighting.ambientSkyColor = skyColor;
  lighting.ambientEquatorColor = equatorColor;
  lighting.ambientGroundColor = groundColor;
  // Copied without a check, like the skybox, so an empty reference replaces the scene's own.
  lighting.customReflection = cubemap;
  lighting.fog = useFog;
  // The fog colour and distances are written even when useFog is off.
  lighting.fogColor = fogColor;
  lighting.fogStartDistance = fogStart;
  lighting.fogEndDistance = fogEnd;
  settings.Apply(lighting);
}

}  // namespace game
