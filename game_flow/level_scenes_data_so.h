#pragma once
// A small component a level scene may carry; nothing in the game reads it.

#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class LevelScenesDataSO : public platform::Component {
  SINKHOLE_COMPONENT(LevelScenesDataSO)
 public:
  int levelOffset = 0;

  static void Fields(platform::FieldList<LevelScenesDataSO>& f) {
    f.Add("levelOffset", &LevelScenesDataSO::levelOffset);
  }
};

}  // namespace game
