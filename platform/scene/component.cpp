/*
 * Copies a component's designer state under a new id and tells the scene about enabled changes
 * once an owner has been attached.
 */
#include "platform/scene/component.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace platform {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) owner_->scene().OnComponentEnabledChanged(*this);
}

}  // namespace platform
