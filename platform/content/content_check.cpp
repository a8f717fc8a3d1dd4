#include "platform/content/content_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include "platform/content/content_library.h"
#include "platform/content/field_codec.h"

namespace platform {
namespace {

using content_json::Quote;

// Where a link at `path` leads when that is outside the content folder `dir`.
std::optional<std::string> LeavesContent(const std::filesystem::path& path,
                                         const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec, dec;
  const fs::path real = fs::weakly_canonical(path, ec);
  const fs::path base = fs::canonical(dir, dec);
  if (ec || dec) return std::nullopt;
  const fs::path rel = real.lexically_relative(base);
  if (!rel.empty() && *rel.begin() != "..") return std::nullopt;
  return real.string();
}

// Content paths ("insects/ant") of the .json files under `dir`/`folder`, sorted. A link that leads
// outside the content folder is an error; links to folders are not followed.
std::vector<std::string> FilesUnder(const std::string& dir, const std::string& folder,
                                    ContentErrors& errors) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  fs::path base = fs::path(dir) / folder;
  if (!fs::is_directory(base, ec)) return out;
  auto outside = [&](const fs::path& p) {
    if (auto target = LeavesContent(p, dir)) {
      errors.Add(p.string(), content_json::kRoot,
                 "a link that leads outside the content folder (to " + *target + ")");
      return true;
    }
    return false;
  };
  if (fs::is_symlink(fs::symlink_status(base, ec)) && outside(base)) return out;
  for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink(ec) && outside(it->path())) continue;
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::string rel = it->path().lexically_relative(base).generic_string();
    out.push_back(rel.substr(0, rel.size() - 5));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Preference keys are a record's name followed by a fixed suffix, so an empty name or two
// records making the same key would make two records share saved data.
void CheckPreferenceKeys(ContentLibrary& library, ContentErrors& errors) {
  struct Owner {
    std::string file;
  };
  std::map<std::string, Owner> keys;
  for (DataAsset* asset : library.LoadedAssets()) {
    const TypeInfo* type = TypeRegistry::ForObject(*asset);
    if (!type) continue;
    std::string file = library.FileName("assets/" + asset->assetPath() + ".json");
    for (const FieldInfo& f : type->fields) {
      if (f.keySuffixes.empty()) continue;
      const auto& name = *static_cast<const std::string*>(f.In(*asset));
      std::string path = content_json::Child(content_json::kRoot, f.name);
      if (name.empty()) {
        std::string bare;
        for (auto& s : f.keySuffixes) bare += (bare.empty() ? "" : ", ") + Quote(s);
        errors.Add(file, path,
                   "empty " + f.name + ": its preference keys would be the bare " + bare);
        continue;
      }
      for (const std::string& suffix : f.keySuffixes) {
        std::string key = name + suffix;
        auto [it, added] = keys.try_emplace(key, Owner{file});
        if (!added && it->second.file != file) {
          errors.Add(file, path,
                     f.name + " " + Quote(name) + " makes the preference key " + Quote(key) +
                         ", which " + it->second.file + " makes too");
          break;
        }
      }
    }
  }
}

}  // namespace

std::vector<std::string> CheckContent(const std::string& dir, const TypeRegistry& types) {
  // Declared first so it outlives the library, which destroys its templates in it.
  Scene templates("templates (check)", -1, /*dormant=*/true);
  ContentLibrary library(dir, types, templates);
  ContentErrors errors;
  errors.Append(library.buildErrors());

  std::set<std::string> checked;
  auto checkScene = [&](const std::string& name) {
    if (!checked.insert(name).second) return;
    Scene scene(name, -1, /*dormant=*/true);
    scene.BeginLoad();
    errors.Append(library.LoadScene(name, scene));
    scene.EndLoad();
  };
  std::error_code ec;
  for (const std::string& name : library.sceneNames()) {
    // A missing scene is build.json's error already.
    if (!content_json::CheckPath(name) &&
        std::filesystem::is_regular_file(library.FileName("scenes/" + name + ".json"), ec)) {
      checkScene(name);
    }
  }
  for (const std::string& name : FilesUnder(library.dir(), "scenes", errors)) checkScene(name);
  std::vector<std::string> lines;
  for (const std::string& path : FilesUnder(library.dir(), "assets", errors)) {
    library.Asset(path, &lines);
  }
  for (const std::string& path : FilesUnder(library.dir(), "templates", errors)) {
    library.Template(path, &lines);
  }
  errors.Append(lines);
  CheckPreferenceKeys(library, errors);

  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const std::string& line : errors.lines()) {
    if (seen.insert(line).second) out.push_back(line);
  }
  return out;
}

}  // namespace platform
