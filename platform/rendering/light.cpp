/*
 * Keeps enabled lights in a shared live list, from which sun() picks the earliest enabled
 * directional one.
 */
#include "platform/rendering/light.h"

#include "platform/rendering/live_list.h"

namespace platform {

void Light::OnEnable() {
  LiveList<Light>::Add(this);
}
void Light::OnDisable() {
  LiveList<Light>::Remove(this);
}

// The choice is made afresh on each call: when the current sun is disabled the next in the list
// takes over, and a light enabled again joins at the end.
Light* Light::sun() {
  for (Light* l : LiveList<Light>::All()) {
    if (l->type == Type::Directional) return l;
  }
  return nullptr;
}

void Light::Fields(FieldList<Light>& f) {
  // "type" names the component in files, so the field goes by lightType.
  f.Add("lightType", &Light::type, {{"Directional", Type::Directional}});
  f.Add("color", &Light::color);
  f.Add("intensity", &Light::intensity);
  f.Add("shadows", &Light::shadows,
        {{"None", Shadows::None}, {"Hard", Shadows::Hard}, {"Soft", Shadows::Soft}});
  f.Add("shadowStrength", &Light::shadowStrength);
}

}  // namespace platform
