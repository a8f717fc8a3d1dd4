#pragma once
// A screen-space canvas: the root of a screen UI. Its space is canvas units: the window shows
// the whole reference width (1080) and at least three quarters of its height, one scale for
// both axes (UiSystem::FitCanvas; exactly 1080 x 1920 at 9:16), origin bottom-left, so a pointer
// position is a position on the canvas. The
// layout pass keeps the canvas object at the world origin, unrotated and unscaled, so its
// children's world positions are canvas positions. Canvases draw over the 3D scene, in
// ascending sortOrder.

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/scene/component.h"

namespace platform {

class Canvas : public Component {
  SINKHOLE_COMPONENT(Canvas)
 public:
  int sortOrder = 0;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};

  static void Fields(FieldList<Canvas>& f);

  // The canvas size in canvas units, as of the last layout pass.
  glm::vec2 size() const { return size_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  glm::vec2 size_{1080.0f, 1920.0f};
};

}  // namespace platform
