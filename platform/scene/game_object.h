/*
 * Gives typed access to an object's components and to those of its relatives. The searches compare
 * by dynamic_cast, so asking for a base class finds derived components too, and they pass over
 * components already queued for destruction. Downward searches recurse through the transform's
 * children and the upward one follows parent links. Scene is a friend because it writes the cached
 * hierarchy flag and the storage slot kept here.
 */
#pragma once
// A scene object: a name, a tag, a layer, an own active flag, a transform and components. It
// belongs to one scene, which owns it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

namespace platform {

class Scene;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Marked by Destroy; gone at the end of the frame.
  bool destroyed() const { return destroyed_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  // Awake and OnEnable may already have run when this returns, so whatever they need has to come
  // in through the constructor arguments.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AddComponent(std::move(component), ExecutionOrderOf<T>());
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component, int executionOrder);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The first match in the order the components were added, or null.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (c->destroying_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  // Appends without clearing `out`, which lets CollectInChildren gather a whole subtree into one
  // vector.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_) {
      if (c->destroying_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // This object first, then its descendants depth-first; inactive objects only when asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object has no active descendants, so the whole branch can be skipped.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }

 private:
  friend class Scene;
  friend class Transform;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_.children()) {
      child->gameObject().CollectInChildren(out, includeInactive);
    }
  }
  int RootIndex() const;
  void OnParentChanged(bool wasRoot);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // The own flag combined with the ancestors' flags: an object whose activeSelf_ is true still
  // reads false here under an inactive parent. The scene keeps it up to date.
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  // Index of this object in the scene's objects_, rewritten when a removal moves it.
  size_t sceneSlot_ = 0;
  // Declared before components_, so the components are destroyed first and their transform
  // pointers stay valid while their destructors run.
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  // owner_ is set by AddComponent, so this can't be used from a component's constructor.
  return owner_->GetComponent<T>();
}

}  // namespace platform
