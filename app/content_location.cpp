/*
 * Finds the content folder by building an ordered list of candidate folders and taking the first
 * that holds build.json. FromProcess gathers the running process's values and the compiled-in
 * paths; Candidates and Find then work from the Environment they are given. When no candidate
 * fits, Find lists the same candidates in its error.
 */
#include "app/content_location.h"

#include <cstdlib>
#include <system_error>

namespace app {
namespace fs = std::filesystem;

namespace {

// Asks the file system, so two spellings or a symbolic link to one directory match. A path that
// does not exist sets the error code and counts as different.
bool SameDirectory(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

// Normalises the text only, without touching the disk: /opt/bin/../share and /opt/share are one
// entry. A repeat keeps its earlier, higher place.
void AddOnce(std::vector<fs::path>& list, const fs::path& dir) {
  fs::path normal = dir.lexically_normal();
  for (const fs::path& p : list)
    if (p == normal) return;
  list.push_back(normal);
}

}  // namespace

ContentLocation::Environment ContentLocation::Environment::FromProcess() {
  Environment env;
  std::error_code ec;
  env.executable = fs::read_symlink("/proc/self/exe", ec);
  if (ec) env.executable.clear();
  env.from_executable = SINKHOLE_CONTENT_FROM_EXECUTABLE;
  if (const char* dirs = std::getenv("XDG_DATA_DIRS")) env.xdg_data_dirs = dirs;
  env.build_dir = SINKHOLE_BUILD_DIR;
  env.checkout_content = SINKHOLE_CONTENT_DIR;
  return env;
}

std::vector<fs::path> ContentLocation::Candidates(const Environment& env) {
  std::vector<fs::path> list;
  fs::path exeDir = env.executable.parent_path();
  if (SameDirectory(exeDir, env.build_dir)) AddOnce(list, env.checkout_content);
  if (!env.executable.empty()) AddOnce(list, exeDir / env.from_executable);

  std::string dirs = env.xdg_data_dirs.value_or("");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  size_t start = 0;
  // With "/a:/b" start goes 0, 3, 6 and the loop ends, as 6 is past the length of 5. A trailing
  // colon gives one last empty entry, which the absolute-path test drops.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path dir = dirs.substr(start, end - start);
    if (dir.is_absolute()) AddOnce(list, dir / "sinkhole" / "content");
    start = end + 1;
  }

  // In a build-tree run this folder is already first in the list, and AddOnce leaves it there.
  if (!env.checkout_content.empty()) AddOnce(list, env.checkout_content);
  return list;
}

ContentLocation::Found ContentLocation::Find(const std::optional<std::string>& override_dir,
                                             const Environment& env) {
  if (override_dir && !override_dir->empty()) return {*override_dir, ""};
  std::vector<fs::path> candidates = Candidates(env);
  for (const fs::path& dir : candidates) {
    // The error-code overload does not throw for a folder that cannot be examined; the search just
    // moves on.
    std::error_code ec;
    if (fs::is_regular_file(dir / "build.json", ec)) return {dir.string(), ""};
  }
  std::string places;
  for (const fs::path& dir : candidates) places += (places.empty() ? "" : ", ") + dir.string();
  return {"", "sinkhole: no game content (a folder with build.json) in " + places +
                  "; name one with --content DIR"};
}

}  // namespace app
