#pragma once
// Scenes built in code for looking at the renderer and testing it, chosen with --fixture NAME:
//   garden  a small garden: grass with a hole cut into it, insects walking, flowers, bushes, a
//           sparkle burst; the picture to judge the look by
//   axes    a camera at (0, 1, -10) looking along +Z at a red cube at +X, a blue sphere at -X and
//           a green cube above, unlit on a dark grey background (the handedness check)
//   pit     a camera straight above an unlit green ground with a round hole at the origin
//   swarm   300 walking insects, for the renderer benchmark

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_loading.h"

namespace app {

std::vector<platform::SceneEntry> RenderFixtureList();
// The build index of a fixture in RenderFixtureList(), or nothing.
std::optional<int> FindRenderFixture(std::string_view name);
// "garden, axes, pit, swarm".
std::string RenderFixtureNames();

// Fills a scene with `count` walking insects on a ground with a hole, seen from above and behind.
void BuildInsectSwarm(platform::Scene& scene, int count);

}  // namespace app
