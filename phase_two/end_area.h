#pragma once
// Where insects carry food pieces and jump in; a trigger volume on its object.

#include "platform/scene.h"

namespace game {

class EndArea : public platform::Component {
  SINKHOLE_COMPONENT(EndArea)
};

}  // namespace game
