/*
 * Carries lighting from content into the running scene. Fields fills the component's Lighting
 * part, and Apply copies that part as a whole into the scene's RenderSettings. It is a copy and
 * not a link: a field changed after waking has no effect until Apply runs again.
 */
#include "platform/rendering/scene_lighting.h"

#include "platform/rendering/render_settings.h"
#include "platform/scene/scene.h"

namespace platform {

const EnumNames<AmbientMode>& AmbientModeNames() {
  // Built at the first call and kept for the whole run, so the returned reference stays valid.
  static const EnumNames<AmbientMode> names = {{"Skybox", AmbientMode::Skybox},
                                               {"Trilight", AmbientMode::Trilight},
                                               {"Flat", AmbientMode::Flat},
                                               {"Custom", AmbientMode::Custom}};
  return names;
}

void SceneLighting::Apply() const {
  // Every lighting field is overwritten, those the scene left out included, so with two such
  // components in a scene the last to apply wins.
  RenderSettings::Of(gameObject().scene()).Apply(*this);
}

// The strings are the keys content uses; renaming one breaks the files that set it, while the
// member behind it can change freely.
void SceneLighting::Fields(FieldList<SceneLighting>& f) {
  f.Add("skybox", &SceneLighting::skybox);
  f.Add("ambientMode", &SceneLighting::ambientMode, AmbientModeNames());
  f.Add("ambientSkyColor", &SceneLighting::ambientSkyColor);
  f.Add("ambientEquatorColor", &SceneLighting::ambientEquatorColor);
  f.Add("ambientGroundColor", &SceneLighting::ambientGroundColor);
  f.Add("ambientIntensity", &SceneLighting::ambientIntensity);
  f.Add("customReflection", &SceneLighting::customReflection);
  f.Add("reflectionIntensity", &SceneLighting::reflectionIntensity);
  f.Add("fog", &SceneLighting::fog);
  f.Add("fogColor", &SceneLighting::fogColor);
  f.Add("fogMode", &SceneLighting::fogMode,
        {{"Linear", FogMode::Linear},
         {"Exponential", FogMode::Exponential},
         {"ExponentialSquared", FogMode::ExponentialSquared}});
  f.Add("fogDensity", &SceneLighting::fogDensity);
  f.Add("fogStartDistance", &SceneLighting::fogStartDistance);
  f.Add("fogEndDistance", &SceneLighting::fogEndDistance);
}

}  // namespace platform
