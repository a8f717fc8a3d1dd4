#pragma once
// A scene's lighting: sky, ambient light, reflection and fog, as one value. A scene states it
// with a SceneLighting component and the game swaps in another (the phase-two lighting); both hand
// it to the scene's RenderSettings, which the renderer reads.
//
// Ambient modes: Skybox takes the ambient colours from the skybox material's top, horizon and
// bottom colours; Trilight blends ambientSkyColor (from above), ambientEquatorColor (the horizon)
// and ambientGroundColor (from below) by the surface's facing; Flat lights every surface with
// ambientSkyColor; Custom takes the reflection source's colour.

#include "platform/curve/colour.h"
#include "platform/rendering/material.h"
#include "platform/scene/weak.h"

namespace platform {

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct Lighting {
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

  friend bool operator==(const Lighting&, const Lighting&) = default;
};

}  // namespace platform
