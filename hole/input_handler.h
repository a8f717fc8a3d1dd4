#pragma once
// Relays the pointer on a UI element to the event hub: press, drag and release raise
// EventManager's OnPointerDown, OnPointerDrag and OnPointerUp, with no payload.
//
// Scene files cannot add listeners to a widget, so the element binds itself: InputHandler is the
// element's own pointer handler. Put it on a full-screen UI object with a transparent Image (the
// surface the pointer hits) as the first child of the HUD canvas. The event system hands a press
// to the top-most hit graphic, so buttons laid out after it (drawn over it) still get their taps,
// and every press that lands on no button lands here. Drag and release follow the press wherever
// the finger goes.

#include "platform/content.h"
#include "platform/ui.h"

namespace game {

class InputHandler : public platform::PointerHandler {
  SINKHOLE_COMPONENT(InputHandler)
 public:
  static void Fields(platform::FieldList<InputHandler>& f) { (void)f; }

  void OnPointerDown();
  void OnPointerDrag();
  void OnPointerUp();

  void OnPointerDown(const platform::PointerEvent& e) override;
  void OnDrag(const platform::PointerEvent& e) override;
  void OnPointerUp(const platform::PointerEvent& e) override;
};

}  // namespace game
