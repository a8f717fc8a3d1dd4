/*
 * Runs the content tools without a game session: the two commands each fill a type registry of
 * their own, print the result and return a process exit code, while the state dump writes one
 * scene to a file and reports failure through a string.
 */
#include "app/content_commands.h"

#include <cstdio>
#include <fstream>

#include "app/game_session.h"
#include "platform/content.h"
#include "platform/content/state_dump.h"

namespace app {

int CheckContentCommand(const Options& options) {
  platform::TypeRegistry types;
  RegisterAllTypes(types);
  std::vector<std::string> errors = platform::CheckContent(ContentDirectory(options), types);
  for (const std::string& line : errors) std::printf("%s\n", line.c_str());
  return errors.empty() ? 0 : 1;
}

int DescribeCommand(const Options& options) {
  platform::TypeRegistry types;
  RegisterAllTypes(types);
  // Dereferenced without a check, so the caller must have seen --describe on the command line
  // first.
  std::optional<std::string> text = types.Describe(*options.describe);
  if (!text) {
    std::fprintf(stderr, "sinkhole: --describe: no type named '%s'\n", options.describe->c_str());
    return 2;
  }
  std::fputs(text->c_str(), stdout);
  if (!text->empty() && text->back() != '\n') std::fputc('\n', stdout);
  return 0;
}

bool WriteStateDump(const std::string& file, const platform::Scene& scene,
                    const platform::ContentLibrary* library, std::string& error) {
  std::ofstream out(file);
  if (out) out << platform::DumpState(scene, library).dump(2) << '\n';
  // A failed open skips the write and leaves the stream false, so this one test catches both that
  // and an error while writing.
  if (!out) {
    error = "sinkhole: --dump-state: cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace app
