#pragma once
// Scene loading: the build list, the active scene, loads by build index. A load asked for during
// a frame happens at the end of that frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace platform {

struct SceneEntry {
  std::string name;
  // Fills a new, empty scene between its BeginLoad and EndLoad.
  std::function<void(Scene&)> build;
};

class SceneManager {
 public:
  static SceneManager& Instance();

  void SetBuildList(std::vector<SceneEntry> entries) { build_ = std::move(entries); }
  int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }

  // The scene that runs. Never null once the first scene was loaded.
  Scene* activeScene() const { return active_.get(); }
  int activeSceneBuildIndex() const { return active_ ? active_->buildIndex() : -1; }

  // Loads at the end of the current frame; the last request of a frame wins.
  void LoadScene(int buildIndex);
  // Loads now (before the first frame, or from the loop's end-of-frame step).
  bool LoadSceneNow(int buildIndex);
  // Runs the load asked for during the frame, if any.
  void ApplyPendingLoad();
  bool loadPending() const { return pending_ >= 0; }

  // Unloads the active scene (with callbacks) and forgets it.
  void UnloadAll();

  // Dormant scene that holds templates; templates live as long as the process.
  Scene& templates();

 private:
  std::vector<SceneEntry> build_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> templates_;
  int pending_ = -1;
};

}  // namespace platform
