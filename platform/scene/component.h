#pragma once
// A component is a piece of behaviour on a scene object, driven by the engine's callbacks.
//
// Lifecycle: Awake once when the object is first active (or when the component is added to an
// active object); OnEnable / OnDisable at every change of "enabled and object active in
// hierarchy"; Start once, at the beginning of the first frame after the component first went
// live, before its first FixedUpdate or Update; then FixedUpdate every physics step, Update every
// frame and LateUpdate after all per-frame work; OnDestroy when destroyed (if it ever woke).
//
// Timed sequences started on a component belong to it: they end when its object is deactivated or
// destroyed, or when it stops them; disabling the component alone does not end them.

#include <memory>
#include <type_traits>

#include "platform/scene/object.h"
#include "platform/scene/weak.h"

namespace platform {

class Collider;
class GameObject;
class Routine;
class Transform;

using SequenceId = SlotHandle;

class Component : public Object {
 public:
  Component() = default;
  // A copy takes the designer state (fields, enabled flag) and none of the lifecycle state.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  // Kept on the component: the hot loops (an insect's frame, the navigation's write-back) ask
  // for it first thing, and going through the object cost them a cache miss each.
  Transform& transform() const { return *transform_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awake and on an object active in the hierarchy: the state between OnEnable and
  // OnDisable.
  bool isActiveAndEnabled() const { return live_; }

  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  // After a template copy: point references into the copy (see ReferenceMap). The default remaps
  // the fields the type declares to the content registry (through `fieldRemapper`, which the
  // registry installs); a type holding references outside its declared fields overrides this
  // and calls the base.
  virtual void RemapReferences(const ReferenceMap& map) {
    if (fieldRemapper) fieldRemapper(*this, map);
  }
  using FieldRemapper = void (*)(Component& copy, const ReferenceMap& map);
  static inline FieldRemapper fieldRemapper = nullptr;

  int executionOrder() const { return executionOrder_; }

  // The per-frame callbacks (FixedUpdate, Update, LateUpdate) the component's type overrides, as
  // FrameCallback bits; the scene calls only those. Types that use SINKHOLE_COMPONENT get this
  // worked out for them; any other type is called for all three.
  enum FrameCallback : unsigned { kFixedUpdate = 1u, kUpdate = 2u, kLateUpdate = 4u };
  virtual unsigned frameCallbacks() const { return kFixedUpdate | kUpdate | kLateUpdate; }
  // Whether the component's type overrides OnTriggerStay: the physics skips the stay reports of
  // pairs whose objects hold no such component (the pit's walls inside the hole's triggers, every
  // step). Worked out for types that use SINKHOLE_COMPONENT; true for any other type.
  virtual bool takesTriggerStay() const { return true; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }

  // Runs the routine's first step at once. Refused (empty id) while the object is inactive.
  SequenceId StartSequence(Routine routine);
  void StopSequence(SequenceId id);
  void StopAllSequences();
  int runningSequenceCount() const { return sequenceCount_; }

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class Scene;
  friend class SequenceScheduler;

  GameObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // the owner's
  int executionOrder_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool destroying_ = false;
  int updateSlots_[3] = {-1, -1, -1};  // in the scene's list of each frame callback
  int sequenceCount_ = 0;
};

// The execution order of a component type: the type's `kExecutionOrder` when it declares one,
// else 0. Lower numbers are enabled (and updated) first.
template <class T>
constexpr int ExecutionOrderOf() {
  if constexpr (requires { T::kExecutionOrder; }) {
    return T::kExecutionOrder;
  } else {
    return 0;
  }
}

}  // namespace platform

// Put first in every concrete component class: the type's name, its copy for templates and
// the frame callbacks it overrides (a callback it inherits from Component does nothing).
#define SINKHOLE_COMPONENT(Type)                                                       \
 public:                                                                               \
  static constexpr const char* kTypeName = #Type;                                      \
  const char* TypeName() const override {                                              \
    return kTypeName;                                                                  \
  }                                                                                    \
  std::unique_ptr<::platform::Component> Clone() const override {                      \
    return std::make_unique<Type>(*this);                                              \
  }                                                                                    \
  unsigned frameCallbacks() const override {                                           \
    using Plain = void (::platform::Component::*)();                                   \
    return (std::is_same_v<decltype(&Type::FixedUpdate), Plain> ? 0u : kFixedUpdate) | \
           (std::is_same_v<decltype(&Type::Update), Plain> ? 0u : kUpdate) |           \
           (std::is_same_v<decltype(&Type::LateUpdate), Plain> ? 0u : kLateUpdate);    \
  }                                                                                    \
  bool takesTriggerStay() const override {                                             \
    using Report = void (::platform::Component::*)(::platform::Collider&);             \
    return !std::is_same_v<decltype(&Type::OnTriggerStay), Report>;                    \
  }
