#include "platform/content/content_json.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace content_json {

namespace {

// JSON-pointer escapes, and control bytes as \xNN so an error stays on one line.
void AppendEscaped(std::string& out, std::string_view key) {
  static const char* kHex = "0123456789abcdef";
  for (unsigned char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

// nlohmann's messages read "[json.exception.parse_error.101] parse error at line 3, column 7:
// syntax error while parsing value - invalid literal; last read: 'tru,'". Keep the position and
// the reason, drop the library's prefix.
std::string SyntaxMessage(const Json::parse_error& e) {
  std::string what = e.what();
  const std::string marker = "parse error at ";
  size_t at = what.find(marker);
  if (at != std::string::npos) what = what.substr(at + marker.size());
  size_t colon = what.find(": ");
  if (colon == std::string::npos) return "invalid JSON: " + what;
  std::string where = what.substr(0, colon);
  std::string reason = what.substr(colon + 2);
  // "syntax error while parsing value - invalid literal; last read: ..." -> the useful middle.
  const std::string prefix = "syntax error while parsing ";
  if (reason.rfind(prefix, 0) == 0) reason = "while parsing " + reason.substr(prefix.size());
  std::string clean;
  for (unsigned char c : reason) clean += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
  if (clean.size() > 160) clean = clean.substr(0, 160) + "...";
  return where + ": invalid JSON " + clean;
}

}  // namespace

std::string Child(const std::string& path, std::string_view key) {
  std::string out = path == kRoot ? std::string() : path;
  out += '/';
  AppendEscaped(out, key);
  return out;
}

std::string Child(const std::string& path, size_t index) {
  std::string out = path == kRoot ? std::string() : path;
  out += '/';
  out += std::to_string(index);
  return out;
}

std::optional<Json> Parse(std::string_view text, const std::string& file, ContentErrors& errors) {
  try {
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                       /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    errors.AddLine(file + ": " + SyntaxMessage(e));
  } catch (const Json::exception& e) {
    // Not a syntax error, so no position: a number too large to hold, for one.
    std::string what = e.what();
    size_t end = what.find("] ");
    errors.AddLine(file +
                   ": invalid JSON: " + (end == std::string::npos ? what : what.substr(end + 2)));
  }
  return std::nullopt;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return s.str();
}

std::string DescribeValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      if (s.rfind("asset:", 0) == 0) return "an asset reference";
      if (s.rfind("template:", 0) == 0) return "a template reference";
      return "the string " + Quote(s);
    }
    case Json::value_t::array:
      return value.empty() ? "an empty list" : "a list of " + std::to_string(value.size());
    case Json::value_t::object:
      if (value.contains("ref")) return "an object reference";
      return "an object";
    default:
      return "a binary value";
  }
}

std::optional<std::string> CheckPath(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find(':') != std::string_view::npos) {
    return "path " + Quote(path) + " leaves the content folder";
  }
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    std::string_view segment =
        path.substr(start, end == std::string_view::npos ? end : end - start);
    if (segment == "..") return "path " + Quote(path) + " leaves the content folder";
    if (segment.empty() || segment == ".") return "malformed path " + Quote(path);
    for (unsigned char c : segment) {
      if (c < 0x20) return "malformed path " + Quote(path);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  size_t n = 0;
  for (unsigned char c : text) {
    if (++n > 80) {
      out += "...";
      break;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      static const char* kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace content_json
}  // namespace platform
