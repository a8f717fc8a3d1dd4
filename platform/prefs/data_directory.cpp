/*
 * Turns an optional override and the environment's values into a directory ready for use. Prepare
 * takes its path from Resolve, then touches the disk and reports failure as text beside the path;
 * only FromProcess reads the process's environment.
 */
#include "platform/prefs/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {

DataDirectory::Environment DataDirectory::Environment::FromProcess() {
  Environment env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) env.xdg_data_home = xdg;
  if (const char* home = std::getenv("HOME")) env.home = home;
  // A HOME that is set but empty also falls back to the account's record.
  if (env.home.empty()) {
    // getpwuid's record is static; it is copied at once and nothing else here calls it.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
      env.home = pw->pw_dir;
    }
  }
  return env;
}

std::filesystem::path DataDirectory::Resolve(const std::optional<std::string>& override_dir,
                                             const Environment& env) {
  if (override_dir && !override_dir->empty()) return *override_dir;
  const std::filesystem::path xdg = env.xdg_data_home;
  // With XDG_DATA_HOME "data" and HOME "/home/u", the relative value is passed over and the result
  // is /home/u/.local/share/sinkhole.
  if (!xdg.empty() && xdg.is_absolute()) return xdg / "sinkhole";
  if (!env.home.empty()) return std::filesystem::path(env.home) / ".local" / "share" / "sinkhole";
  return {};
}

DataDirectory::Prepared DataDirectory::Prepare(const std::optional<std::string>& override_dir,
                                               const Environment& env) {
  Prepared result;
  result.path = Resolve(override_dir, env);
  if (result.path.empty()) {
    result.error = "no data directory: give --data-dir, or set XDG_DATA_HOME or HOME";
    return result;
  }
  // Passing an error_code makes file system failures come back as values to put in the message,
  // not as exceptions.
  std::error_code ec;
  std::filesystem::create_directories(result.path, ec);
  if (ec) {
    result.error = "cannot create data directory " + result.path.string() + ": " + ec.message();
  } else if (!std::filesystem::is_directory(result.path, ec)) {
    // A failed check also returns false, so it ends here too.
    result.error = "data directory " + result.path.string() + " exists but is not a directory";
  }
  return result;
}

}  // namespace platform
