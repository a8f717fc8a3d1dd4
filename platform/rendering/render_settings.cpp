/*
 * Turns a scene's stored lighting into the colours to draw with. The ambient mode picks three
 * colours and the intensity scales them afterwards; nothing is cached, so a changed field shows at
 * the next call.
 */
#include "platform/rendering/render_settings.h"

#include "platform/scene/scene.h"

namespace platform {
namespace {
Colour Scaled(Colour c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace

RenderSettings& RenderSettings::Of(const Scene& scene) {
  return scene.systems().Obtain<RenderSettings>();
}

RenderSettings::Ambient RenderSettings::EffectiveAmbient() const {
  Ambient a{ambientSkyColor, ambientEquatorColor, ambientGroundColor};
  switch (ambientMode) {
    case AmbientMode::Skybox:
      // Without a sky material the three colours set above stay in force.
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
  // The intensity comes on top of the sky factors: a sky top of 0.8 at intensity 0.5 gives 0.8 *
  // 0.75 * 0.5 = 0.3.
  return {Scaled(a.sky, ambientIntensity), Scaled(a.equator, ambientIntensity),
          Scaled(a.ground, ambientIntensity)};
}

Colour RenderSettings::EffectiveReflection() const {
  Cubemap* c = customReflection.Get();
  return c ? Scaled(c->color, reflectionIntensity) : Colour::Clear();
}

}  // namespace platform
