/*
 * Stores changes to an object's active flag, components and parent, then reports them to the
 * scene, which runs the callbacks. The order matters: the scene reads the stored state to decide
 * what wakes, enables or disables.
 */
#include "platform/scene/game_object.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->OnActiveChanged(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component, int executionOrder) {
  Component& ref = *component;
  // The back pointers must be set before AttachComponent, since it may run Awake and OnEnable,
  // which can call gameObject() and transform().
  ref.owner_ = this;
  ref.transform_ = &transform_;
  ref.executionOrder_ = executionOrder;
  components_.push_back(std::move(component));
  Transform::NoteStructureChange();
  scene_->AttachComponent(*this, ref);
  return ref;
}

int GameObject::RootIndex() const {
  const auto& roots = scene_->roots_;
  auto it = std::find(roots.begin(), roots.end(), this);
  return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void GameObject::OnParentChanged(bool wasRoot) {
  bool isRoot = transform_.parent() == nullptr;
  if (wasRoot && !isRoot) scene_->RemoveRoot(*this);
  if (!wasRoot && isRoot) scene_->AddRoot(*this);
  // Moving under an inactive parent (or out from under one) changes what is active.
  scene_->OnActiveChanged(*this);
}

}  // namespace platform
