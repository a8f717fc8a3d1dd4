#pragma once
// User-interface widgets: layout (RectTransform, GridLayout), roots (Canvas for the screen,
// WorldSpacePanel in the 3D world), what is drawn (Image, Text), what takes the pointer (Button,
// DragArea, and the joystick of joystick.h), Slider, the named sprites, the event system and the
// per-frame draw list a renderer reads (UiSystem, ui_draw_list.h), and the painter that makes
// sprites in code (sprite_painter.h, sprite_shapes.h).

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_area.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/keep_on_canvas.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite_painter.h"
#include "platform/ui/sprite_shapes.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_font.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/world_space_panel.h"
