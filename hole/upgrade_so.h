#pragma once
// One size level of the hole.

#include <glm/glm.hpp>

#include "platform/content.h"

namespace game {

class UpgradeSO : public platform::DataAsset {
  SINKHOLE_DATA_ASSET(UpgradeSO)
 public:
  // Cumulative collected power at which the hole leaves this level for the next.
  int powerToNextUpgrade = 0;
  float baseMoveSpeed = 0.0f;
  // Uniform local scale of the hole, and the cutter's initial scale.
  float baseSize = 0.0f;
  // Local position of the main camera under its parent in the rig.
  glm::vec3 cameraPos{0.0f};
  int subLevelCountToNextLevel = 0;

  static void Fields(platform::FieldList<UpgradeSO>& f) {
    f.Add("powerToNextUpgrade", &UpgradeSO::powerToNextUpgrade).Positive();
    f.Add("baseMoveSpeed", &UpgradeSO::baseMoveSpeed).Min(0);
    f.Add("baseSize", &UpgradeSO::baseSize).Positive();
    f.Add("cameraPos", &UpgradeSO::cameraPos);
    f.Add("subLevelCountToNextLevel", &UpgradeSO::subLevelCountToNextLevel);
  }
};

}  // namespace game
