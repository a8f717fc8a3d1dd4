#pragma once
// The claim rule of the per-scene managers: on creation a singleton takes its class's empty
// static slot, or destroys its own scene object when another live component already holds it.
// A slot whose holder was destroyed (an earlier scene's) reads empty, so the next scene's
// manager takes it.

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/weak.h"

namespace platform {

template <class T>
class SingletonSlot {
 public:
  // True when `self` holds the slot afterwards.
  bool Claim(T& self) {
    T* holder = slot_.Get();
    if (holder && holder != &self && !holder->gameObject().destroyed()) {
      self.gameObject().scene().Destroy(self.gameObject());
      return false;
    }
    slot_ = &self;
    return true;
  }
  T* Get() const { return slot_.Get(); }
  T* operator->() const { return slot_.Get(); }
  explicit operator bool() const { return slot_.Get() != nullptr; }
  void Clear() { slot_.Reset(); }

 private:
  Weak<T> slot_;
};

}  // namespace platform
