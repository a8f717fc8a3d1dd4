#pragma once
// The listener list of a widget (a button's clicks, a slider's value changes). It is a
// platform::Event, so listeners are added and removed by (target, method) identity; unlike a bare
// Event it starts empty in a template copy, because listeners are added by code at run time and
// belong to the object that added them, not to the copied widget.

#include "platform/event/event.h"

namespace platform {

template <class... Args>
class UiEvent : public Event<Args...> {
 public:
  UiEvent() = default;
  UiEvent(const UiEvent&) : Event<Args...>() {}
  UiEvent& operator=(const UiEvent&) { return *this; }
};

}  // namespace platform
