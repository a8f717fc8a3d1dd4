#pragma once
// JSON plumbing of the content parsers: reading a document with comments allowed, building the
// JSON-pointer paths that error lines name, describing a value in a message, checking reference
// paths. Internal to platform/content: game code never sees a JSON type.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content_errors.h"

namespace platform {

// Object keys keep the order of the file, so errors come out in reading order.
using Json = nlohmann::ordered_json;

namespace content_json {

// The path of the whole document in error lines.
inline constexpr const char* kRoot = "/";

// `path` + one key or index, escaped as JSON pointers are ("/" -> "~1", "~" -> "~0").
std::string Child(const std::string& path, std::string_view key);
std::string Child(const std::string& path, size_t index);

// Parses a document; a syntax error adds one line "file: line L, column C: message".
std::optional<Json> Parse(std::string_view text, const std::string& file, ContentErrors& errors);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

// "a number", "a string", "a list", "true or false", ... for "expected X, got Y" messages.
std::string DescribeValue(const Json& value);

// Why a content path (the part after "asset:", "template:", or a build-list entry) is not
// acceptable, or nothing when it is: relative, '/'-separated, no empty, "." or ".." segments,
// no backslashes or drive letters, so it cannot leave the content folder.
std::optional<std::string> CheckPath(std::string_view path);

// Quoted for messages, with control bytes escaped and long strings cut.
std::string Quote(std::string_view text);

}  // namespace content_json
}  // namespace platform
