#include "platform/rendering/render_settings.h"

namespace platform {
namespace {
Colour Scaled(Colour c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace

void RenderSettings::Reset() {
  skybox = nullptr;
  ambientMode = AmbientMode::Trilight;
  ambientSkyColor = {0.62f, 0.7f, 0.82f, 1.0f};
  ambientEquatorColor = {0.5f, 0.52f, 0.5f, 1.0f};
  ambientGroundColor = {0.32f, 0.3f, 0.26f, 1.0f};
  ambientIntensity = 1.0f;
  customReflection = nullptr;
  reflectionIntensity = 1.0f;
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
  fogMode = FogMode::Linear;
  fogDensity = 0.01f;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
}

RenderSettings::Ambient RenderSettings::EffectiveAmbient() {
  Ambient a{ambientSkyColor, ambientEquatorColor, ambientGroundColor};
  switch (ambientMode) {
    case AmbientMode::Skybox:
      if (Material* sky = skybox.Get()) {
        // A sky lights less than it shows: the gradient is what the eye sees, not irradiance.
        a = {Scaled(sky->skyTopColor, 0.75f), Scaled(sky->skyHorizonColor, 0.65f),
             Scaled(sky->skyBottomColor, 0.5f)};
      }
      break;
    case AmbientMode::Flat:
      a = {ambientSkyColor, ambientSkyColor, ambientSkyColor};
      break;
    case AmbientMode::Custom:
      if (Cubemap* c = customReflection.Get()) a = {c->color, c->color, c->color};
      break;
    case AmbientMode::Trilight:
      break;
  }
  return {Scaled(a.sky, ambientIntensity), Scaled(a.equator, ambientIntensity),
          Scaled(a.ground, ambientIntensity)};
}

Colour RenderSettings::EffectiveReflection() {
  Cubemap* c = customReflection.Get();
  return c ? Scaled(c->color, reflectionIntensity) : Colour::Clear();
}

}  // namespace platform
