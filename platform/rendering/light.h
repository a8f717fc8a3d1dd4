#pragma once
// A directional light: it shines along its transform's forward. The renderer lights the scene
// with the first live one (the sun); bodies cast a soft blob shadow on the ground under them
// when its shadows are on.

#include "platform/content/field_list.h"
#include "platform/curve/colour.h"
#include "platform/scene/component.h"

namespace platform {

class Light : public Component {
  SINKHOLE_COMPONENT(Light)
 public:
  enum class Type { Directional };
  enum class Shadows { None, Hard, Soft };

  Type type = Type::Directional;
  Colour color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  Shadows shadows = Shadows::Soft;
  float shadowStrength = 0.6f;  // 0 no darkening .. 1 black

  void OnEnable() override;
  void OnDisable() override;

  // The first live directional light, or null.
  static Light* sun();

  static void Fields(FieldList<Light>& f);
};

}  // namespace platform
