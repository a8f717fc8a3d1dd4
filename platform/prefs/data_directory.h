#pragma once
// Where saved data lives: --data-dir if given, else $XDG_DATA_HOME/sinkhole, else
// ~/.local/share/sinkhole. The environment is passed in rather than read here so that callers and
// tests decide what it holds.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class DataDirectory {
 public:
  struct Environment {
    std::string xdg_data_home;  // empty when unset
    std::string home;           // empty when unknown

    // $XDG_DATA_HOME and $HOME; when HOME is unset, the home directory of the user's account.
    static Environment FromProcess();
  };

  struct Prepared {
    std::filesystem::path path;  // the directory, which exists when `error` is empty
    std::string error;           // one line saying why the directory cannot be used
    bool ok() const { return error.empty(); }
  };

  // The directory to use, without touching the disk; empty when no override is given and no home
  // is known. An empty override counts as none. A relative XDG_DATA_HOME is ignored, as the XDG
  // base-directory rules require.
  static std::filesystem::path Resolve(const std::optional<std::string>& override_dir,
                                       const Environment& env);

  // Resolve, then create the directory with its parents if missing.
  static Prepared Prepare(const std::optional<std::string>& override_dir, const Environment& env);
};

}  // namespace platform
