#include "game_flow/scene_loader.h"

#include "game_flow/save_keys.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"

namespace game {

int SceneLoader::LevelSceneFor(int levelsWon, int sceneCount) {
  // Level scenes are 1 .. S-1. A build without a level scene has nothing to open: stay at the
  // boot scene rather than divide by zero.
  int levelScenes = sceneCount - 1;
  if (levelScenes < 1) return 0;
  // The stored count is never negative unless the store was edited by hand; keep the result in
  // range anyway (C++'s % keeps the dividend's sign).
  int step = static_cast<int>((static_cast<long long>(levelsWon) + 1) % levelScenes);
  if (step < 0) step += levelScenes;
  return step + 1;
}

void SceneLoader::Start() {
  auto& scenes = platform::SceneManager::Instance();
  int levelsWon = platform::Prefs::GetInt(save_keys::kLevel, 0);
  int index = LevelSceneFor(levelsWon, scenes.sceneCountInBuildSettings());
  if (index > 0) scenes.LoadScene(index);
}

}  // namespace game
