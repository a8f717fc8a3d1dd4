#pragma once
// Registers the UI's component types with a content registry, so scenes can name them.

namespace platform {

class TypeRegistry;

// RectTransform, Canvas, WorldSpacePanel, Image, Text, Button, Slider, GridLayout, DragArea,
// and the joystick widget (Joystick).
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace platform
