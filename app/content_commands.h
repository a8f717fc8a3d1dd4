#pragma once
// The command-line tools a level designer uses on the content: validation, the field list of a
// type, and the state dump at the end of a run.

#include <string>

#include "app/command_line.h"
#include "platform/scene/scene.h"

namespace platform {
class ContentLibrary;
}

namespace app {

// --check-content: every error, one line each, on standard output; 0 when there is none.
int CheckContentCommand(const Options& options);
// --describe TYPE: 0, or 2 for an unknown type.
int DescribeCommand(const Options& options);
// --dump-state FILE: writes the scene; false with `error` set when the file cannot be written.
bool WriteStateDump(const std::string& file, const platform::Scene& scene,
                    const platform::ContentLibrary* library, std::string& error);

}  // namespace app
