/*
 * Adds each UI component type to the registry passed in, one template call per type, so a new
 * component needs both its header included above and its own Add line below before scenes can name
 * it.
 */
#include "platform/ui/ui_types.h"

#include "platform/content/type_registry.h"
#include "platform/joystick/joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_area.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/keep_on_canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/world_space_panel.h"

namespace platform {

void RegisterUiTypes(TypeRegistry& registry) {
  registry.Add<RectTransform>();
  registry.Add<Canvas>();
  registry.Add<WorldSpacePanel>();
  registry.Add<Image>();
  registry.Add<Text>();
  registry.Add<Button>();
  registry.Add<Slider>();
  registry.Add<GridLayout>();
  registry.Add<DragArea>();
  registry.Add<KeepOnCanvas>();
  registry.Add<Joystick>();
}

}  // namespace platform
