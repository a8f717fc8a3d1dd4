#pragma once
// The force field that pulls rigid bodies towards the hole (or pushes them away).

#include "platform/content.h"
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
};

}  // namespace game
