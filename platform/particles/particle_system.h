#pragma once
// A particle effect: Play starts a burst (and, when rateOverTime is set, a stream for `duration`
// seconds, again and again when looping); each particle flies from a small sphere around the
// object's position in a cone about its up axis, falls with gravity, shrinks and fades, and the
// renderer draws it as a soft round sprite. It simulates without a window: the game can ask
// isPlaying() headless.
//
// Its random numbers are its own, so effects never change the game's random sequence.

#include <vector>

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/curve/colour.h"
#include "platform/curve/gradient.h"
#include "platform/random/pcg32.h"
#include "platform/scene/component.h"

namespace platform {

class ParticleSystem : public Component {
  SINKHOLE_COMPONENT(ParticleSystem)
 public:
  struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
  };

  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  int burstCount = 24;
  float rateOverTime = 0.0f;  // particles per second while emitting
  float startLifetime = 0.9f;
  float startSpeed = 4.0f;
  float startSize = 0.25f;
  Colour startColor{1.0f, 0.9f, 0.4f, 1.0f};
  // Multiplies the start colour over each particle's life (white when empty).
  Gradient colorOverLifetime;
  float endSizeFactor = 0.2f;  // size at the end of life, as a share of the start size
  float gravityModifier = 1.0f;
  float shapeRadius = 0.2f;
  float coneAngle = 35.0f;  // degrees from the object's up axis
  int maxParticles = 256;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play();
  // Stops emitting; the particles in flight live on unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // From Play until it has stopped emitting and its last particle has died.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  Colour ColourOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  // Moves the effect on by dt seconds; Update calls it with the frame time.
  void Simulate(float dt);

  static void Fields(FieldList<ParticleSystem>& f);

 private:
  void Emit(int count);
  float Random01();

  std::vector<Particle> particles_;
  bool emitting_ = false;
  float emitTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  Pcg32 random_;
  bool seeded_ = false;
};

}  // namespace platform
