#pragma once
// The scenes of content/build.json as SceneManager's build list.

#include <string>
#include <vector>

#include "platform/content/content_library.h"
#include "platform/scene_loading.h"

namespace platform {

struct BuildList {
  std::vector<SceneEntry> entries;
  std::vector<std::string> errors;  // build.json's own problems
};

// Each entry loads scenes/<name>.json through `library`, which must outlive the entries. A load
// that fails leaves the scene empty and notes one line for library.TakeSceneLoadFailure(); the
// program prints it and exits non-zero rather than run half a scene.
BuildList BuildListFromContent(ContentLibrary& library);

}  // namespace platform
