/*
 * Holds at most one active scene and replaces it, at once through LoadSceneNow or later through
 * ApplyPendingLoad. LoadScene just records an index, so a second call before the load is applied
 * overwrites the first. A negative pending_ means nothing is waiting.
 */
#include "platform/log.h"
#include "platform/scene_loading.h"

namespace platform {

SceneManager& SceneManager::Instance() {
  static SceneManager manager;
  return manager;
}

void SceneManager::LoadScene(int buildIndex) { pending_ = buildIndex; }

bool SceneManager::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Write("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded: the build has " + std::to_string(build_.size()) +
               " scenes");
    return false;
  }
  UnloadAll();
  const SceneEntry& entry = build_[static_cast<size_t>(buildIndex)];
  active_ = std::make_unique<Scene>(entry.name, buildIndex);
  active_->BeginLoad();
  if (entry.build) entry.build(*active_);
  active_->EndLoad();
  return true;
}

void SceneManager::ApplyPendingLoad() {
  if (pending_ < 0) return;
  int index = pending_;
  // Cleared before loading, so a LoadScene call made while the new scene is built is kept for the
  // next ApplyPendingLoad.
  pending_ = -1;
  LoadSceneNow(index);
}

void SceneManager::UnloadAll() {
  if (!active_) return;
  active_->Unload();
  active_.reset();
}

Scene& SceneManager::templates() {
  if (!templates_) templates_ = std::make_unique<Scene>("templates", -1, true);
  return *templates_;
}

}  // namespace platform
