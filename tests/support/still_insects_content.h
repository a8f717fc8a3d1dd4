#pragma once
// The shipped content with every insect standing where the designer put it: the levels, the hole
// rig and the insects' shapes are the ones that ship, only the designer's switch that lets an
// insect wander in phase one is off. An idle hole in such a level takes nothing, whatever the
// seed, so a test of "the player collected nothing" rests on the content rather than on where the
// wanderers happen to go.

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/edited_content.h"

namespace testing_support {

// Turns off the wandering switch of the InsectDisplay `node`, if it is one; how many it turned off.
inline int StopWandering(nlohmann::json& node) {
  const auto type = node.find("type");
  if (type == node.end() || *type != "InsectDisplay" || !node.contains("canWalkInFirstStage")) {
    return 0;
  }
  node["canWalkInFirstStage"] = false;
  return 1;
}

// A copy of content/ at `dir`/content with no insect wandering; its path.
inline std::string StillInsectsContent(const std::string& dir) {
  return EditedContent(dir, StopWandering);
}

}  // namespace testing_support
