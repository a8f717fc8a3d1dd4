#pragma once
// Where the shipped levels sit in content/build.json, for the tests that open one by name: the
// build order is the designer's to change, the level under test is not.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace testing_support {

// The build index of the shipped scene `name`; -1, with a test failure, when the build lacks it.
inline int BuildIndexOf(const std::string& name) {
  std::ifstream in(SINKHOLE_SOURCE_DIR "/content/build.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto build = nlohmann::json::parse(text.str(), nullptr, false, /*ignore_comments=*/true);
  if (build.is_object() && build.contains("scenes") && build["scenes"].is_array()) {
    const auto& scenes = build["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
      if (scenes[i] == name) return static_cast<int>(i);
    }
  }
  ADD_FAILURE() << "content/build.json lists no scene " << name;
  return -1;
}

}  // namespace testing_support
