#pragma once
// Work that only a drawn frame needs, done just before the frame is drawn: a component whose
// look must match the frame being drawn (a shape rebuilt from where things stand now, not from
// the last physics step) registers a method while it is live. The window calls Run once per
// drawn frame, after the frame's last simulation step; headless runs never draw and never call
// it. Registrations follow platform::Event: a destroyed component is skipped and dropped.

#include <cstddef>

#include "platform/event/event.h"

namespace platform {

class BeforeDraw {
 public:
  template <class T>
  using Method = void (T::*)();

  template <class T>
  static void Add(T* component, Method<T> method) {
    Listeners().Add(component, method);
  }
  template <class T>
  static bool Remove(T* component, Method<T> method) {
    return Listeners().Remove(component, method);
  }
  static size_t count() { return Listeners().count(); }

  static void Run() { Listeners().Raise(); }

 private:
  static Event<>& Listeners() {
    static Event<> listeners;
    return listeners;
  }
};

}  // namespace platform
