/*
 * Keeps the canvas registered with UiSystem between OnEnable and OnDisable, and names the fields
 * that content can set.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/ui_system.h"

namespace platform {

void Canvas::Fields(FieldList<Canvas>& f) {
  f.Add("sortOrder", &Canvas::sortOrder);
  f.Add("referenceResolution", &Canvas::referenceResolution);
}

void Canvas::OnEnable() {
  UiSystem::Instance().Register(*this);
}
void Canvas::OnDisable() {
  UiSystem::Instance().Unregister(*this);
}

}  // namespace platform
