#pragma once
// A UI panel placed in the 3D world (a bar over a moving body, a label over an object). Its
// RectTransform gives its size in panel units (anchors are ignored: it has no parent rectangle)
// and its Transform places it: the Transform's scale turns panel units into world units
// (0.01 makes 100 units one metre). With faceCamera it turns every frame to face the camera
// (the `camera` transform, or the object tagged "MainCamera"), upright on the screen.
// Panels are drawn with the 3D scene; the pointer does not hit them.

#include "platform/content/field_list.h"
#include "platform/scene/component.h"
#include "platform/scene/weak.h"

namespace platform {

class WorldSpacePanel : public Component {
  SINKHOLE_COMPONENT(WorldSpacePanel)
 public:
  int sortOrder = 0;
  bool faceCamera = true;
  Weak<Transform> camera;

  static void Fields(FieldList<WorldSpacePanel>& f);

  // Turns the panel towards the camera (when faceCamera); the draw-list build calls it.
  void FaceCamera();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Weak<Transform> found_;  // the tagged camera, looked up once
};

}  // namespace platform
