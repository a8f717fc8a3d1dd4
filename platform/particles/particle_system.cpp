/*
 * Simulates a particle effect on the CPU, one step per frame. Play, Stop and the emission clock
 * decide when Emit adds particles, and Simulate moves, ages and removes them. ColourOf and SizeOf
 * work out a particle's look from its age on demand, so nothing about its fading or shrinking is
 * stored. While enabled, the component is in the LiveList.
 */
#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/rendering/live_list.h"
#include "platform/scene/game_object.h"
#include "platform/time.h"

namespace platform {

void ParticleSystem::Awake() {
  // The clamp matters: a negative maxParticles cast to size_t would ask for a huge reserve.
  particles_.reserve(size_t(std::max(0, maxParticles)));
}

void ParticleSystem::OnEnable() {
  LiveList<ParticleSystem>::Add(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  LiveList<ParticleSystem>::Remove(this);
  Stop(true);
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
}

float ParticleSystem::Random01() {
  if (!seeded_) {
    random_ = Pcg32(id().index * 2654435761u + 17u, 0x5eedULL);
    seeded_ = true;
  }
  // Keeps the top 24 bits of the draw, which a float holds exactly, so the result runs from 0 up
  // to but not including 1.
  return float(random_.Next() >> 8) * (1.0f / 16777216.0f);
}

// Particles still in flight from an earlier Play stay and count towards maxParticles.
void ParticleSystem::Play() {
  emitting_ = true;
  emitTime_ = 0.0f;
  emitDebt_ = 0.0f;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  const Transform& t = transform();
  glm::vec3 origin = t.position();
  glm::vec3 up = t.up(), right = t.right(), fwd = t.forward();
  float cone = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
  // Particles beyond the cap are dropped, not postponed: with 250 of 256 alive, a burst of 24 adds
  // 6.
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
    // A direction in the cone: uniform over the cap's area.
    float cosA = 1.0f - Random01() * (1.0f - std::cos(cone));
    float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    float phi = Random01() * 6.2831853f;
    glm::vec3 dir = up * cosA + (right * std::cos(phi) + fwd * std::sin(phi)) * sinA;
    Particle p;
    p.position = origin + dir * (shapeRadius * Random01());
    p.velocity = dir * startSpeed * (0.6f + 0.4f * Random01());
    // The floor keeps lifetime above zero, since ColourOf and SizeOf divide by it.
    p.lifetime = std::max(0.01f, startLifetime * (0.75f + 0.25f * Random01()));
    p.size = startSize * (0.7f + 0.3f * Random01());
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) return;
  const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.velocity *= std::max(0.0f, 1.0f - 0.6f * dt);  // a little air drag
    p.position += p.velocity * dt;
  }
  // The dead go before anything is emitted, which frees their places under the cap; newborns first
  // move in the next step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!emitting_) return;
  emitTime_ += dt;
  if (rateOverTime > 0) {
    // Carries the fraction between steps: at 10 per second and 0.016 s steps the debt grows by
    // 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += rateOverTime * dt;
    int n = int(emitDebt_);
    emitDebt_ -= float(n);
    Emit(n);
  }
  if (emitTime_ >= duration) {
    if (loop) {
      // Keeps the overshoot so loops don't drift: 1.02 s of a 1 s duration restarts at 0.02. The
      // floor avoids fmod by zero.
      emitTime_ = std::fmod(emitTime_, std::max(duration, 1e-3f));
      Emit(burstCount);
    } else {
      emitting_ = false;
    }
  }
}

Colour ParticleSystem::ColourOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  Colour g = colorOverLifetime.Evaluate(t);
  // Fades out over the last third of its life unless the gradient says otherwise.
  float fade = colorOverLifetime.alphaKeys().empty() ? std::min(1.0f, (1.0f - t) * 3.0f) : 1.0f;
  return {startColor.r * g.r, startColor.g * g.g, startColor.b * g.b, startColor.a * g.a * fade};
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // With endSizeFactor 0.2, a particle of size 0.25 is at 0.6 of it, 0.15, halfway through its
  // life.
  return p.size * (1.0f + (endSizeFactor - 1.0f) * t);
}

void ParticleSystem::Fields(FieldList<ParticleSystem>& f) {
  f.Add("duration", &ParticleSystem::duration);
  f.Add("loop", &ParticleSystem::loop);
  f.Add("playOnAwake", &ParticleSystem::playOnAwake);
  f.Add("burstCount", &ParticleSystem::burstCount);
  f.Add("rateOverTime", &ParticleSystem::rateOverTime);
  f.Add("startLifetime", &ParticleSystem::startLifetime);
  f.Add("startSpeed", &ParticleSystem::startSpeed);
  f.Add("startSize", &ParticleSystem::startSize);
  f.Add("startColor", &ParticleSystem::startColor);
  f.Add("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  f.Add("endSizeFactor", &ParticleSystem::endSizeFactor);
  f.Add("gravityModifier", &ParticleSystem::gravityModifier);
  f.Add("shapeRadius", &ParticleSystem::shapeRadius);
  f.Add("coneAngle", &ParticleSystem::coneAngle);
  f.Add("maxParticles", &ParticleSystem::maxParticles);
}

}  // namespace platform
