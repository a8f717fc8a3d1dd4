#pragma once
// A small scene built in code that exercises the engine until real content files arrive: its
// components log their lifecycle, run a timed sequence, answer input and keep a count in the
// preference store.

#include <vector>

#include "platform/scene_loading.h"

namespace app {

std::vector<platform::SceneEntry> DemoBuildList();

}  // namespace app
