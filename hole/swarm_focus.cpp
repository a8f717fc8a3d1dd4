#include "hole/swarm_focus.h"

#include <algorithm>

#include "platform/navigation.h"
#include "platform/rendering.h"

namespace game {

void SwarmFocus::Fields(platform::FieldList<SwarmFocus>& f) {
  f.Add("margin", &SwarmFocus::margin).Range(0, 1000);
  f.Add("midBand", &SwarmFocus::midBand).Range(0, 1000);
}

void SwarmFocus::Update() {
  platform::NavigationWorld& navigation = platform::NavigationWorld::Of(gameObject().scene());
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) {
    navigation.ClearUpdateFocus();
    return;
  }
  // Where the view's corners meet the ground the hole stands on. The screen's shape is part of
  // a recorded session, so a replay sees the same view.
  const float ground = transform().position().y;
  glm::vec3 corners[4];
  int n = 0;
  for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)}) {
    const platform::Ray ray = camera->ViewportPointToRay(corner);
    // Rays this flat reach the ground far beyond the fog, if at all.
    constexpr float kFlattest = -0.05f;
    const float distance =
        ray.direction.y < kFlattest ? (ground - ray.origin.y) / ray.direction.y : -1.0f;
    if (distance < 0.0f || distance > camera->farClipPlane) {
      navigation.ClearUpdateFocus();
      return;
    }
    corners[n++] = ray.GetPoint(distance);
  }
  const glm::vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
  float reach = 0.0f;
  for (const glm::vec3& c : corners) {
    reach = std::max(reach, glm::length(glm::vec2(c.x - centre.x, c.z - centre.z)));
  }
  const float nearRadius = reach + margin;
  navigation.SetUpdateFocus({centre, nearRadius, nearRadius + midBand, 2, 4});
}

void SwarmFocus::OnDisable() {
  // Without bringing back the navigation of a scene that is going away.
  platform::Scene& scene = gameObject().scene();
  if (auto* navigation = scene.systems().Find<platform::NavigationWorld>()) {
    navigation->ClearUpdateFocus();
  }
}

}  // namespace game
