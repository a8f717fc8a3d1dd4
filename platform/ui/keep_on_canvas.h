#pragma once
// Keeps a screen-space UI object whole on the screen: after everything else has moved it this
// frame (it updates late), its rectangle is shifted back inside the canvas, `margin` units from
// each edge. Its placement as laid out stays its home: a caption that rides with a moving parent
// is pushed in only where the parent would take it over an edge, and centres again once it can.

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/scene/component.h"

namespace platform {

class KeepOnCanvas : public Component {
  SINKHOLE_COMPONENT(KeepOnCanvas)
 public:
  static constexpr int kExecutionOrder = 1000;

  float margin = 16.0f;

  static void Fields(FieldList<KeepOnCanvas>& f);

  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool homed_ = false;
  glm::vec2 home_{0.0f};  // the anchored position the layout gave it
  glm::vec2 applied_{0.0f};
};

}  // namespace platform
