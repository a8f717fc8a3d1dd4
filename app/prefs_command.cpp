/*
 * Finds the data directory, opens its preference store read-only and prints the listing. The
 * listing alone goes to standard output, so it can be piped while warnings and errors stay on
 * standard error.
 */
#include "app/prefs_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/prefs.h"

namespace app {

int PrefsCommand(const Options& options) {
  const auto dir = platform::DataDirectory::Resolve(
      options.dataDir, platform::DataDirectory::Environment::FromProcess());
  if (dir.empty()) {
    std::fprintf(stderr,
                 "sinkhole: no data directory: give --data-dir, or set XDG_DATA_HOME or HOME\n");
    return 1;
  }
  std::string error;
  std::vector<std::string> warnings;
  auto store = platform::PreferenceStore::ReadOnly(dir, error, warnings);
  // Printed before the store is tested, so warnings appear even when opening fails.
  for (const std::string& line : warnings) std::fprintf(stderr, "sinkhole: %s\n", line.c_str());
  if (!store) {
    std::fprintf(stderr, "sinkhole: --prefs: %s\n", error.c_str());
    return 1;
  }
  std::fputs(platform::FormatPreferenceListing(*store).c_str(), stdout);
  return 0;
}

}  // namespace app
