#pragma once
// One segment of a snake. Its object also carries an InsectDisplay, so the hole's cutter makes it
// fall like any insect; the fall is handed to the segment's snake instead.

#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class Snake;

class SnakePoint : public platform::Component {
  SINKHOLE_COMPONENT(SnakePoint)
 public:
  // The snake this segment belongs to; set by the level designer.
  platform::Weak<Snake> snake;

  static void Fields(platform::FieldList<SnakePoint>& f);
};

}  // namespace game
