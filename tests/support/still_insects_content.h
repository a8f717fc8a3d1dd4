#pragma once
// The shipped content with every insect standing where the designer put it: the levels, the hole
// rig and the insects' shapes are the ones that ship, only the designer's switch that lets an
// insect wander in phase one is off. An idle hole in such a level takes nothing, whatever the
// seed, so a test of "the player collected nothing" rests on the content rather than on where the
// wanderers happen to go.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace testing_support {

namespace still_insects_detail {

// Turns off the switch on every InsectDisplay in `node`; how many it turned off.
inline int StopWandering(nlohmann::json& node) {
  int stopped = 0;
  if (node.is_object()) {
    if (node.value("type", "") == "InsectDisplay" && node.contains("canWalkInFirstStage")) {
      node["canWalkInFirstStage"] = false;
      ++stopped;
    }
    for (auto& [key, value] : node.items()) stopped += StopWandering(value);
  } else if (node.is_array()) {
    for (auto& value : node) stopped += StopWandering(value);
  }
  return stopped;
}

}  // namespace still_insects_detail

// A copy of content/ at `dir`/content with no insect wandering; its path. Fails the test when no
// insect template carries the switch any more, as the fixture would then prove nothing.
inline std::string StillInsectsContent(const std::string& dir) {
  namespace fs = std::filesystem;
  const std::string content = dir + "/content";
  fs::copy(SINKHOLE_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  int stopped = 0;
  // Scenes as well as templates: a level may let one of its insects wander on its own.
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false, /*ignore_comments=*/true);
    if (json.is_discarded()) continue;
    const int here = still_insects_detail::StopWandering(json);
    if (here == 0) continue;
    stopped += here;
    std::ofstream(entry.path(), std::ios::trunc) << json.dump(1);
  }
  EXPECT_GT(stopped, 0) << "no insect in content/ carries canWalkInFirstStage";
  return content;
}

}  // namespace testing_support
