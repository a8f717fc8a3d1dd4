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

// How deeply lists and objects may nest in a content file; deeper is refused before parsing, so
// no reader of a document ever recurses further.
inline constexpr int kMaxNesting = 512;

// Parses a document; a syntax error, a nesting deeper than kMaxNesting or a number too large
// adds one line "file: line L, column C: message", and a key given twice in one object one line
// "file: /path/key: message".
std::optional<Json> Parse(std::string_view text, const std::string& file, ContentErrors& errors);

// Content files are small; a larger one is a mistake and is not read.
inline constexpr size_t kMaxFileBytes = size_t(16) << 20;

// The reason WhyUnreadable gives for a file that is not there.
inline constexpr std::string_view kNoSuchFile = "there is no such file";

// Why `path` cannot be read as a content file, or nothing when it can: missing, a folder, too
// large, or (when `root`, the content folder, is given) leading outside `root` through a link.
std::optional<std::string> WhyUnreadable(const std::string& path, const std::string& root = {});

// The whole file, or nothing when it cannot be read, with the reason in `why`.
std::optional<std::string> ReadFile(const std::string& path, std::string* why = nullptr,
                                    const std::string& root = {});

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
