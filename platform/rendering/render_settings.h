#pragma once
// The lighting of the scene that runs: sky, ambient light, reflection and fog. Process-wide, as
// the game sets it (the phase-two lighting writes every field here); a scene states its own with
// a SceneLighting component, which writes these when the scene loads.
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

class RenderSettings {
 public:
  static inline Weak<Material> skybox;
  static inline AmbientMode ambientMode = AmbientMode::Trilight;
  static inline Colour ambientSkyColor{0.62f, 0.7f, 0.82f, 1.0f};
  static inline Colour ambientEquatorColor{0.5f, 0.52f, 0.5f, 1.0f};
  static inline Colour ambientGroundColor{0.32f, 0.3f, 0.26f, 1.0f};
  static inline float ambientIntensity = 1.0f;
  static inline Weak<Cubemap> customReflection;
  static inline float reflectionIntensity = 1.0f;
  static inline bool fog = false;
  static inline Colour fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  static inline FogMode fogMode = FogMode::Linear;
  static inline float fogDensity = 0.01f;
  static inline float fogStartDistance = 0.0f;
  static inline float fogEndDistance = 300.0f;

  // Back to the values above.
  static void Reset();

  // The ambient colours as the renderer uses them, after the mode: from above, the horizon and
  // below, each times ambientIntensity.
  struct Ambient {
    Colour sky, equator, ground;
  };
  static Ambient EffectiveAmbient();
  // The reflection stand-in colour times reflectionIntensity (transparent black without one).
  static Colour EffectiveReflection();
};

}  // namespace platform
