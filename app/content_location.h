#pragma once
// Where the game's content folder (the one holding build.json) is. An installed program keeps its
// content beside it (../share/sinkhole/content from bin/), then looks in $XDG_DATA_DIRS, then in
// the checkout it was built from. A program still in the build tree it was built in plays the
// checkout's content first, so a developer's build never picks up an older installed copy. The
// environment is passed in so that tests decide what it holds.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

class ContentLocation {
 public:
  struct Environment {
    std::filesystem::path executable;          // the running program; empty when unknown
    std::filesystem::path from_executable;     // the content folder relative to its directory
    std::optional<std::string> xdg_data_dirs;  // $XDG_DATA_DIRS; nullopt when unset
    std::filesystem::path build_dir;           // the build tree the program was built in
    std::filesystem::path checkout_content;    // content/ of the checkout it was built from

    // /proc/self/exe, $XDG_DATA_DIRS and the places the build wrote into the program.
    static Environment FromProcess();
  };

  struct Found {
    std::string dir;    // the content folder, when `error` is empty
    std::string error;  // one line naming every place looked in
    bool ok() const { return error.empty(); }
  };

  // The folders looked in, in order. Empty and relative $XDG_DATA_DIRS entries are ignored and an
  // unset or empty one means /usr/local/share:/usr/share, as the XDG base-directory rules say.
  static std::vector<std::filesystem::path> Candidates(const Environment& env);

  // --content DIR wins as given (loading it reports what is wrong with it); otherwise the first
  // candidate holding a build.json.
  static Found Find(const std::optional<std::string>& override_dir, const Environment& env);
};

}  // namespace app
