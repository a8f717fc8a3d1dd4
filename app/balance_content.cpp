/*
 * Reads the build list, the level scenes and their upgrade assets into BalanceLevel records, and
 * turns one record and a policy into a starting save. Fields are looked up by key at any depth, so
 * the reader does not depend on which object of a scene holds them. The position of a record in
 * the list gives its level number, and WriteBalanceSave counts the levels before that number as
 * won.
 */
#include "app/balance_content.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game_flow/save_keys.h"
#include "game_flow/scene_loader.h"
#include "platform/prefs.h"

namespace app {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
namespace keys = game::save_keys;

// Parsing is told not to throw: bad text gives a discarded value, which becomes the error line.
// Comments in the content files are accepted.
bool ReadJson(const fs::path& file, json& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "sinkhole: " + file.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  out = json::parse(text.str(), nullptr, false, /*ignore_comments=*/true);
  if (out.is_discarded()) {
    error = "sinkhole: " + file.string() + ": not valid JSON";
    return false;
  }
  return true;
}

// The first value under `key` anywhere in `node`, depth first.
const json* FindKey(const json& node, const std::string& key) {
  if (node.is_object()) {
    // An object's own key is tried before its children: in {"a": {"k": 1}, "k": 2} the value found
    // for "k" is 2.
    if (auto it = node.find(key); it != node.end()) return &*it;
    for (const auto& [name, child] : node.items()) {
      if (const json* found = FindKey(child, key)) return found;
    }
  } else if (node.is_array()) {
    for (const json& child : node) {
      if (const json* found = FindKey(child, key)) return found;
    }
  }
  return nullptr;
}

// Gathers each string once, in the order met. A value under `key` that is not a string is searched
// like any other child.
void CollectStrings(const json& node, const std::string& key, std::vector<std::string>& out) {
  if (node.is_object()) {
    for (const auto& [name, child] : node.items()) {
      if (name == key && child.is_string()) {
        const std::string value = child.get<std::string>();
        if (std::find(out.begin(), out.end(), value) == out.end()) out.push_back(value);
      } else {
        CollectStrings(child, key, out);
      }
    }
  } else if (node.is_array()) {
    for (const json& child : node) CollectStrings(child, key, out);
  }
}

}  // namespace

// On failure `out` may hold the levels read before the bad file, so use it only when this returns
// true.
bool ReadBalanceLevels(const fs::path& contentDir, std::vector<BalanceLevel>& out,
                       std::string& error) {
  out.clear();
  json build;
  const fs::path buildFile = contentDir / "build.json";
  if (!ReadJson(buildFile, build, error)) return false;
  // The pointer leads into `build`, which must stay alive and unchanged while the loop uses it.
  const json* scenes = FindKey(build, "scenes");
  // Entry 0 is the boot scene, so a list of one has no level.
  if (!scenes || !scenes->is_array() || scenes->size() < 2) {
    error = "sinkhole: " + buildFile.string() + ": \"scenes\" lists no level scene";
    return false;
  }
  // Level n is the scene the boot scene opens once n - 1 levels are won, as a player meets them.
  const int sceneCount = static_cast<int>(scenes->size());
  for (int n = 1; n < sceneCount; ++n) {
    // With 4 scenes this asks for the scene after 0, 1 and 2 wins, giving levels 1 to 3.
    const size_t i = static_cast<size_t>(game::SceneLoader::LevelSceneFor(n - 1, sceneCount));
    BalanceLevel level;
    level.scene = (*scenes)[i].is_string() ? (*scenes)[i].get<std::string>() : "";
    level.buildIndex = static_cast<int>(i);
    const fs::path sceneFile = contentDir / "scenes" / (level.scene + ".json");
    json scene;
    if (!ReadJson(sceneFile, scene, error)) return false;
    // Without a numeric reward the level keeps 0, and the lost policies then start with no coins.
    if (const json* reward = FindKey(scene, "failCoinReward"); reward && reward->is_number())
      level.failCoinReward = reward->get<int>();
    if (const json* upgrades = FindKey(scene, "upgrades"); upgrades && upgrades->is_array()) {
      for (const json& ref : *upgrades) {
        const std::string name = ref.is_string() ? ref.get<std::string>() : "";
        const std::string prefix = "asset:";
        // A reference such as "asset:speed" is read from assets/speed.json; entries without the
        // prefix are passed over.
        if (name.rfind(prefix, 0) != 0) continue;
        const fs::path assetFile = contentDir / "assets" / (name.substr(prefix.size()) + ".json");
        json asset;
        if (!ReadJson(assetFile, asset, error)) return false;
        BalanceUpgrade upgrade;
        upgrade.itemName = asset.value("itemName", "");
        // Levels count from 0, so 4 values give a top level of 3; an empty list gives 0 rather
        // than -1.
        if (auto values = asset.find("valuesByLevel"); values != asset.end() && values->is_array())
          upgrade.maxLevel = std::max(0, static_cast<int>(values->size()) - 1);
        // The item name makes the save key, so an upgrade without one could not be stored.
        if (!upgrade.itemName.empty()) level.upgrades.push_back(upgrade);
      }
    }
    CollectStrings(scene, "tutName", level.tutorials);
    out.push_back(std::move(level));
  }
  return true;
}

// "lost2" at a level that pays 50 for a loss starts with 2 attempts and 100 coins. "max" has no
// losses, so it starts with no coins but with its upgrades set.
void WriteBalanceSave(const fs::path& dataDir, int levelNumber, const BalanceLevel& level,
                      const BalancePolicy& policy) {
  platform::PreferenceStore store(dataDir);
  // The save counts levels won, not the level to play: level 3 is stored as 2.
  store.SetInt(keys::kLevel, levelNumber - 1);
  store.SetInt(keys::kFirstGamePlayed, 1);
  store.SetInt(keys::kAttempt, policy.losses);
  store.SetInt(keys::kMoney, policy.losses * level.failCoinReward);
  for (const std::string& tutorial : level.tutorials)
    store.SetInt(keys::TutorialCompletedKey(tutorial), 1);
  if (policy.maxed) {
    for (const BalanceUpgrade& upgrade : level.upgrades)
      store.SetInt(keys::UpgradeLevelKey(upgrade.itemName), upgrade.maxLevel);
  }
}

}  // namespace app
