#pragma once
// The lighting of one scene as the renderer reads it, one of the scene's systems: made with the
// defaults the first time the scene is asked for it and gone when the scene unloads, so a
// lighting change of one scene (phase two) never reaches the next one or the next game session.

#include "platform/rendering/lighting.h"
#include "platform/scene/scene_systems.h"

namespace platform {

class Scene;

class RenderSettings : public SceneSystem, public Lighting {
 public:
  // The settings of `scene`, made when it has none yet.
  static RenderSettings& Of(const Scene& scene);

  // Replaces every lighting field at once: a scene's own lighting and the game's changes both
  // land here.
  void Apply(const Lighting& lighting) { static_cast<Lighting&>(*this) = lighting; }

  // The ambient colours as the renderer uses them, after the mode: from above, the horizon and
  // below, each times ambientIntensity.
  struct Ambient {
    Colour sky, equator, ground;
  };
  Ambient EffectiveAmbient() const;
  // The reflection stand-in colour times reflectionIntensity (transparent black without one).
  Colour EffectiveReflection() const;
};

}  // namespace platform
