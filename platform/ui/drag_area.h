#pragma once
// A screen area that relays the pointer: whoever listens hears the press on the area, every
// movement while it is held (wherever the pointer goes) and the release. Give its object an
// Image (a transparent one will do) as the surface the pointer hits.

#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_event.h"

namespace platform {

class DragArea : public PointerHandler {
  SINKHOLE_COMPONENT(DragArea)
 public:
  UiEvent<> onPointerDown;
  UiEvent<> onDrag;
  UiEvent<> onPointerUp;

  // The event being relayed (or the last one), for listeners that want the position.
  const PointerEvent& lastEvent() const { return last_; }

  void OnPointerDown(const PointerEvent& e) override {
    last_ = e;
    onPointerDown.Raise();
  }
  void OnDrag(const PointerEvent& e) override {
    last_ = e;
    onDrag.Raise();
  }
  void OnPointerUp(const PointerEvent& e) override {
    last_ = e;
    onPointerUp.Raise();
  }

 private:
  PointerEvent last_;
};

}  // namespace platform
