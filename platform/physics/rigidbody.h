#pragma once
// A rigid body: the colliders on its object and on its descendants (down to the next rigid body)
// move together as one body, whose origin is the object's origin.
//
// A dynamic body is moved by the simulation, which writes its pose back to the transform after
// each physics step; moving the transform by code teleports it (its velocity stays). A kinematic
// body follows its transform (moved by code, tweens or navigation agents) and pushes dynamic
// bodies out of its way, but nothing pushes it; made dynamic, it starts at rest. Forces act on
// dynamic bodies only.
//
// A body taken out of the simulation (SetSimulated(false)) costs the physics nothing: it and the
// colliders it carries touch nothing, no query finds them, the triggers they were in report their
// exits at the next step, and its object goes where code and navigation move it. Forces added
// meanwhile are dropped; its velocity is kept. Back in, it starts where its transform stands.
// This is for what nobody sees, such as walkers far out of the camera's view.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/core/slot_pool.h"
#include "platform/scene/component.h"

class btRigidBody;

namespace platform {

enum class ForceMode {
  Force,           // continuous, in newtons: velocity change = force / mass * step length
  Acceleration,    // continuous, ignores the mass: velocity change = force * step length
  Impulse,         // at once: velocity change = force / mass
  VelocityChange,  // at once: velocity change = force
};

// Axes the simulation may not move or turn the body along (world axes).
enum RigidbodyConstraints : uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
  SINKHOLE_COMPONENT(Rigidbody)
 public:
  Rigidbody() = default;
  // A copy takes the designer state (mass, switches, drag, constraints), not the motion.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  static void Fields(FieldList<Rigidbody>& f);

  // Mass in kilograms; values below 1e-7 count as 1e-7.
  float mass() const { return mass_; }
  void SetMass(float mass);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  bool simulated() const { return simulated_; }
  // Inline, as walkers ask every frame and the answer rarely changes.
  void SetSimulated(bool simulated) {
    if (simulated != simulated_) SimulationSwitched(simulated);
  }
  // Linear and angular drag per second: each step keeps 1 / (1 + drag * step) of the velocity.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  uint32_t constraints() const { return constraints_ | (freezeRotation_ ? kFreezeRotation : 0u); }
  void SetConstraints(uint32_t constraints);
  bool freezeRotation() const { return (constraints() & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool freeze);

  // World-space velocity in units per second (radians per second for the angular one). A
  // kinematic body reports the motion of its last step.
  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 velocity);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(glm::vec3 velocity);

  // Continuous modes act in the next physics step and are then used up; forces added in a
  // FixedUpdate act in the step that follows it. Wakes a sleeping body.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend struct PhysicsWorldImpl;
  friend Rigidbody* ResolveBody(const class Collider& collider);

  // The Bullet body while it is built, else null.
  btRigidBody* LiveBody() const;
  void SimulationSwitched(bool simulated);
  // Tells the world a setting changed; `rebuild` when the body must be built again.
  void SettingsChanged(bool rebuild);

  float mass_ = 1.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  uint32_t constraints_ = kConstraintsNone;
  bool freezeRotation_ = false;  // the files' switch for all three rotation axes
  bool simulated_ = true;        // run time only: a copy starts simulated
  // Motion asked for before the body exists in the world; applied when it is built.
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  glm::vec3 pendingForce_{0.0f};
  SlotHandle binding_;  // its record in the world while the body is live
};

}  // namespace platform
