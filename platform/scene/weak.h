#pragma once
// A weak handle: names an object by id and reads empty once that object is destroyed. Used for
// every reference that may outlive its target (singleton slots, data-asset lists, tweens,
// sequences, event registrations, designer references across objects).

#include <unordered_map>

#include "platform/scene/object.h"

namespace platform {

// Old id -> new object, built when a template is copied so that references inside the copy point
// into the copy.
using ReferenceMap = std::unordered_map<ObjectId, Object*, ObjectIdHash>;

// Reports the dereference of an empty handle and aborts.
[[noreturn]] void EmptyWeakDereferenced(ObjectId id);

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* object) : id_(object ? object->id() : ObjectId{}) {}

  // Null once the target is gone.
  T* Get() const { return static_cast<T*>(Object::Find(id_)); }
  // For a target known to be there: in debug and sanitizer builds an empty handle stops the
  // program here with a line that says so, rather than as a null dereference somewhere later.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool expired() const { return Get() == nullptr; }
  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }

  // Points at the copy when the target was part of what was copied.
  void Remap(const ReferenceMap& map) {
    auto it = map.find(id_);
    if (it != map.end()) id_ = dynamic_cast<T*>(it->second) ? it->second->id() : ObjectId{};
  }

  friend bool operator==(const Weak& a, const Weak& b) { return a.id_ == b.id_; }
  friend bool operator==(const Weak& a, const T* b) { return a.Get() == b; }

 private:
  T* Checked() const {
    T* target = Get();
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
    if (!target) EmptyWeakDereferenced(id_);
#endif
    return target;
  }

  ObjectId id_;
};

}  // namespace platform
