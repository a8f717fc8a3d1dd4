#pragma once
// An on-screen joystick: a background ring and a handle inside it. Pressing or dragging on it
// turns the pointer's offset from the background's centre, over the background's radius, into
// an input vector: inside the dead zone it is zero, beyond the rim it is cut to length 1, and the
// handle follows it (handleRange 1 puts the handle on the rim at full input). Releasing sets the
// input back to zero and centres the handle.
//
// axisOptions keeps only one axis of the input; snapX / snapY report that axis as -1, 0 or 1
// (0 when the input points mostly along the other axis). Horizontal() and Vertical() read
// -1..1 after snapping; input() reads the vector before it.
//
// The last joystick created is the current one (Current()), for code that polls a joystick it
// was not wired to. The widget stays where it is laid out; a subclass can move the background
// under the finger in OnPointerDown before handing the event on.

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/scene/weak.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace platform {

enum class JoystickAxes { Both, Horizontal, Vertical };

class Joystick : public PointerHandler {
  SINKHOLE_COMPONENT(Joystick)
 public:
  Weak<RectTransform> background;
  // A child of the background, anchored at its centre.
  Weak<RectTransform> handle;
  float handleRange = 1.0f;
  float deadZone = 0.0f;
  JoystickAxes axisOptions = JoystickAxes::Both;
  bool snapX = false;
  bool snapY = false;

  static void Fields(FieldList<Joystick>& f);

  // The joystick created last that still lives; null when none.
  static Joystick* Current();

  float Horizontal() const;
  float Vertical() const;
  glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }
  // After the dead zone and the rim, before snapping.
  glm::vec2 input() const { return input_; }

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 protected:
  // Drops the input and centres the handle.
  void ResetInput();

 private:
  float Snap(float value, JoystickAxes axis) const;

  glm::vec2 input_{0.0f};
};

}  // namespace platform
