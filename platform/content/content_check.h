#pragma once
// `sinkhole --check-content [DIR]`: every problem of a content folder, one line each.

#include <string>
#include <vector>

#include "platform/content/type_registry.h"

namespace platform {

// Validates build.json, every scene it lists, every other file under scenes/, assets/ and
// templates/, and the preference keys that data-asset names make (no empty name, no two records
// making the same key). Returns every error line, "file: /json/path: message"; none means the
// content is good.
std::vector<std::string> CheckContent(const std::string& dir, const TypeRegistry& types);

}  // namespace platform
