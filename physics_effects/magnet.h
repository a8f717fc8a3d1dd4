#pragma once
// The force field that pulls rigid bodies towards the hole (or pushes them away).
//
// It finds its bodies in one of two ways: each physics step by a sphere query of radius
// outerRadius around its position (sphere mode, the default), or through the trigger colliders
// on its own object, from their stay reports (trigger mode, useColliderAsTrigger). A collider
// counts when its own object carries the rigid body (and an InteractableItem when
// onlyAffectInteractableItems is set): the colliders on a child of a body do not, so a body
// is pulled once per collider that sits on the body's object.
//
// The force points along the line from the body's origin to the magnet. Its size is magnetForce,
// times a distance factor in realism mode:
//   sphere mode   |d - (outerRadius + 2 innerRadius)| / outerRadius, and no force at all within
//                 innerRadius;
//   trigger mode  |d - s| / s, s the longest side of the world box of the magnet's first collider.
// onAffect is raised with every collider the magnet dealt with, force or not.
//
// Trigger reports reach every component of a trigger's object (and of its rigid body's object),
// so in trigger mode the magnet's object should hold no trigger but the magnet's own.

#include <vector>

#include "physics_effects/collider_event.h"
#include "platform/content.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace game {

class Magnet : public platform::Component {
  SINKHOLE_COMPONENT(Magnet)
 public:
  float magnetForce = 15.0f;
  // Sphere mode only: the magnet acts only when set.
  bool enable = true;
  bool attract = true;
  float innerRadius = 2.0f;
  float outerRadius = 5.0f;
  bool useColliderAsTrigger = false;
  bool onlyAffectInteractableItems = false;
  bool realismMode = false;
  // Listeners are added in code; a copy starts without any.
  ColliderEvent onAffect;

  static void Fields(platform::FieldList<Magnet>& f) {
    f.Add("magnetForce", &Magnet::magnetForce);
    f.Add("enable", &Magnet::enable);
    f.Add("attract", &Magnet::attract);
    f.Add("innerRadius", &Magnet::innerRadius);
    f.Add("outerRadius", &Magnet::outerRadius);
    f.Add("useColliderAsTrigger", &Magnet::useColliderAsTrigger);
    f.Add("onlyAffectInteractableItems", &Magnet::onlyAffectInteractableItems);
    f.Add("realismMode", &Magnet::realismMode);
  }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerStay(platform::Collider& other) override;

  // The guides of the debug view: the query sphere in red and the inner radius in yellow, while
  // sphere mode acts.
  void DrawGuides(platform::DebugGuides& guides);

  static constexpr glm::vec3 kOuterGuideColour{1.0f, 0.0f, 0.0f};
  static constexpr glm::vec3 kInnerGuideColour{1.0f, 0.92156863f, 0.015686275f};

 private:
  // `body` is the rigid body the collider moves with, as the physics has it.
  bool Qualifies(const platform::Collider& collider, const platform::Rigidbody* body) const;
  void attractOrRepel(platform::Collider& col);

  // The sphere query's results, kept for their storage.
  platform::ResetOnCopy<std::vector<platform::Collider*>> _hits;
};

}  // namespace game
