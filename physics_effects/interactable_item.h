#pragma once
// A marker: the magnet set to act only on interactable items acts on bodies whose object
// carries one.

#include "platform/scene.h"

namespace game {

class InteractableItem : public platform::Component {
  SINKHOLE_COMPONENT(InteractableItem)
};

}  // namespace game
