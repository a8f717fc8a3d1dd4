#pragma once
// Every scene object and component is an Object: it gets an id (slot index plus generation) from
// one process-wide registry, so references that may outlive their target can be weak handles that
// read empty once the target is gone, instead of raw pointers that dangle.

#include <cstdint>
#include <functional>

#include "platform/core/slot_pool.h"

namespace platform {

using ObjectId = SlotHandle;

struct ObjectIdHash {
  size_t operator()(ObjectId id) const {
    return std::hash<uint64_t>()((uint64_t(id.generation) << 32) | id.index);
  }
};

class Object {
 public:
  Object();
  // A copy is a new object with an id of its own.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectId id() const { return id_; }

  // The live object behind an id, or null once it was destroyed. Inline: every weak handle
  // reads through it, thousands of times a frame.
  static Object* Find(ObjectId id) {
    Object* const* object = TheRegistry().Get(id);
    return object ? *object : nullptr;
  }
  static size_t LiveCount();

 private:
  using Registry = SlotPool<Object*>;
  // Never freed: objects held by other statics (the scene manager's scenes) may be destroyed at
  // exit after a function-local registry would already be gone.
  static Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
  }
  static ObjectId Register(Object* object);

  ObjectId id_;
};

}  // namespace platform
