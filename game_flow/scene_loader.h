#pragma once
// The boot scene's only component: on its first frame it opens the level scene that follows the
// saved number of levels won, one step ahead in the cycle of level scenes, so that a restart
// reopens the scene the last win would have loaded next.

#include "platform/scene.h"

namespace game {

class SceneLoader : public platform::Component {
  SINKHOLE_COMPONENT(SceneLoader)
 public:
  void Start() override;

  // The build index the boot scene opens for `levelsWon` with `sceneCount` scenes in the build
  // (index 0 the boot scene, then at least one level scene).
  static int LevelSceneFor(int levelsWon, int sceneCount);
};

}  // namespace game
