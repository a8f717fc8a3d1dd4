#pragma once
// A copy of the shipped content with one designer's edit applied to every JSON file in it: the
// fixture for a test that needs the levels as they ship but for one field the outcome under test
// must not rest on.

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace testing_support {

// Calls `edit` on every object, however deep, of every JSON file in a copy of content/ at
// `dir`/content; `edit` answers how many fields it changed there. Files it changed nothing in
// stay byte for byte. Fails the test when the edit changed nothing anywhere, as the fixture would
// then be the shipped content under another name. The copy's path.
inline std::string EditedContent(const std::string& dir,
                                 const std::function<int(nlohmann::json&)>& edit) {
  namespace fs = std::filesystem;
  const std::string content = dir + "/content";
  fs::copy(SINKHOLE_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  std::function<int(nlohmann::json&)> walk = [&](nlohmann::json& node) {
    int changed = 0;
    if (node.is_object()) {
      changed += edit(node);
      for (auto& [key, value] : node.items()) changed += walk(value);
    } else if (node.is_array()) {
      for (auto& value : node) changed += walk(value);
    }
    return changed;
  };
  int changed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    auto json = nlohmann::json::parse(text.str(), nullptr, false, /*ignore_comments=*/true);
    if (json.is_discarded()) continue;
    const int here = walk(json);
    if (here == 0) continue;
    changed += here;
    std::ofstream(entry.path(), std::ios::trunc) << json.dump(1);
  }
  EXPECT_GT(changed, 0) << "the edit found nothing to change in content/";
  return content;
}

}  // namespace testing_support
