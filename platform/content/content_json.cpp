/*
 * Reads content files and turns their text into JSON documents, and builds the paths and quoted
 * values that error lines show. ReadFile asks WhyUnreadable first and then loads the bytes. Parse
 * runs PreScan over the text, then the parser with DuplicateKeys as its callback, and gives a
 * document only when neither found a problem and the parser did not throw. Child extends a path by
 * one step as a reader goes down a document. CheckPath judges the text of a path alone and does
 * not touch the disk.
 */
#include "platform/content/content_json.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace platform {

namespace content_json {

namespace {

// JSON-pointer escapes, and control bytes as \xNN so an error stays on one line.
void AppendEscaped(std::string& out, std::string_view key) {
  static const char* kHex = "0123456789abcdef";
  // Unsigned, because a signed char would make the bytes of UTF-8 text negative and so smaller
  // than 0x20.
  for (unsigned char c : key) {
    // The tilde must be escaped as well, or a key that contains ~1 would read the same as an
    // escaped slash: a/b becomes a~1b, and a~1b becomes a~01b.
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
  // The reason may quote raw bytes of the file, so those outside printable ASCII become question
  // marks. That also means the cut at 160 bytes cannot split a character.
  for (unsigned char c : reason) clean += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
  if (clean.size() > 160) clean = clean.substr(0, 160) + "...";
  return where + ": invalid JSON " + clean;
}

}  // namespace

std::string Child(const std::string& path, std::string_view key) {
  // The root path is itself a slash, so it is dropped before the separator goes on: the root plus
  // objects gives /objects, not //objects.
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

namespace {

// One pass over the text before the parser sees it: containers nested deeper than kMaxNesting,
// and numbers too large for a double, each reported with the line and column where it starts.
// Strings and comments are skipped as the parser skips them; anything else malformed is left to
// the parser, which says it better.
bool PreScan(std::string_view text, const std::string& file, ContentErrors& errors) {
  int line = 1;
  size_t lineStart = 0;
  int depth = 0;
  auto where = [&](size_t at) {
    return file + ": line " + std::to_string(line) + ", column " +
           std::to_string(at - lineStart + 1) + ": ";
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    } else if (c == '"') {
      // Brackets, digits and slashes inside a string must not count. A backslash skips the next
      // byte, so an escaped quote does not end the string.
      for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
        if (text[i] == '\\') ++i;
      }
      // Steps back one byte so that the outer loop meets the newline and counts the line.
      if (i < text.size() && text[i] == '\n') --i;  // the parser reports the broken string
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
        if (text[i] == '\n') {
          ++line;
          lineStart = i + 1;
        }
      }
      ++i;
    } else if (c == '[' || c == '{') {
      // With the limit at 512, the bracket that opens level 513 is the one refused.
      if (++depth > kMaxNesting) {
        errors.AddLine(where(i) + "nested deeper than " + std::to_string(kMaxNesting));
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = i + 1;
      while (end < text.size() &&
             std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos) {
        ++end;
      }
      const std::string number(text.substr(i, end - i));
      char* stop = nullptr;
      const double value = std::strtod(number.c_str(), &stop);
      // 1e999 overflows to infinity and is refused here. A run that strtod does not use up, such
      // as 1.2.3, is no valid number and is left to the parser.
      if (stop == number.c_str() + number.size() && !std::isfinite(value)) {
        errors.AddLine(where(i) + "number " + Quote(number) + " is too large");
        return false;
      }
      i = end - 1;
    }
  }
  return true;
}

// Keys given twice in one object: JSON keeps only the last, so the first would be lost silently.
class DuplicateKeys {
 public:
  // Keeps references to both arguments, so they must outlive this object.
  DuplicateKeys(const std::string& file, ContentErrors& errors) : file_(file), errors_(errors) {}

  // Keeps one frame per open container, so the stack spells the path to the place being read. In
  // {"a": [{"b": 1, "b": 2}]} the second b finds frames with key a, index 0 and key b, which make
  // the path /a/0/b. It returns true throughout, because false would make the parser discard the
  // value.
  bool operator()(int, Json::parse_event_t event, Json& parsed) {
    using E = Json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        frames_.push_back({event == E::object_start, {}, 0, {}});
        break;
      case E::key: {
        Frame& top = frames_.back();
        top.key = parsed.get<std::string>();
        if (!top.keys.insert(top.key).second) {
          std::string path = kRoot;
          for (const Frame& f : frames_)
            path = f.object ? Child(path, f.key) : Child(path, f.index);
          errors_.Add(file_, path,
                      "the key " + Quote(top.key) +
                          " is given twice in one object (only the "
                          "last would count)");
          found_ = true;
        }
        break;
      }
      case E::object_end:
      case E::array_end:
        frames_.pop_back();
        [[fallthrough]];
      case E::value:
        // A container that has just closed is a finished element of its parent, so after the pop
        // it counts like a plain value. The index is thus the number of finished elements, which
        // is the position of the next one.
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
        break;
    }
    return true;
  }
  bool found() const { return found_; }

 private:
  struct Frame {
    bool object;
    std::string key;
    size_t index;
    std::unordered_set<std::string> keys;
  };
  const std::string& file_;
  ContentErrors& errors_;
  std::vector<Frame> frames_;
  bool found_ = false;
};

}  // namespace

std::optional<Json> Parse(std::string_view text, const std::string& file, ContentErrors& errors) {
  if (!PreScan(text, file, errors)) return std::nullopt;
  DuplicateKeys duplicates(file, errors);
  try {
    Json doc = Json::parse(
        text.begin(), text.end(),
        [&duplicates](int depth, Json::parse_event_t event, Json& parsed) {
          return duplicates(depth, event, parsed);
        },
        /*allow_exceptions=*/true, /*ignore_comments=*/true);
    // A repeated key does not stop the parse, so all of them are reported before the document is
    // refused.
    if (duplicates.found()) return std::nullopt;
    return doc;
  } catch (const Json::parse_error& e) {
    errors.AddLine(file + ": " + SyntaxMessage(e));
  } catch (const Json::exception& e) {
    // Not a syntax error, so no position (the scan above catches the numbers that do this).
    std::string what = e.what();
    size_t end = what.find("] ");
    errors.AddLine(file +
                   ": invalid JSON: " + (end == std::string::npos ? what : what.substr(end + 2)));
  }
  return std::nullopt;
}

std::optional<std::string> WhyUnreadable(const std::string& path, const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) {
    // fs::status follows links, so a link without a target looks like a missing file;
    // symlink_status looks at the link itself and tells the two apart.
    if (fs::is_symlink(fs::symlink_status(path, ec))) return "it is a link to nothing";
    if (!root.empty() && !fs::is_directory(root, ec)) {
      return "the content folder " + root + " does not exist";
    }
    return std::string(kNoSuchFile);
  }
  if (fs::is_directory(st)) return std::string("it is a folder, not a file");
  if (!fs::is_regular_file(st)) return std::string("it is not a regular file");
  if (!root.empty()) {
    // A link (of the file or of a folder on its way) may point anywhere; content is read only
    // from inside the content folder.
    const fs::path real = fs::canonical(path, ec);
    std::error_code rec;
    const fs::path base = fs::canonical(root, rec);
    if (!ec && !rec) {
      const fs::path rel = real.lexically_relative(base);
      if (rel.empty() || *rel.begin() == "..") {
        return "it leads outside the content folder (to " + real.string() + ")";
      }
    }
  }
  if (fs::file_size(path, ec) > kMaxFileBytes) {
    return "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
  }
  return std::nullopt;
}

std::optional<std::string> ReadFile(const std::string& path, std::string* why,
                                    const std::string& root) {
  auto fail = [&](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (auto reason = WhyUnreadable(path, root)) return fail(*reason);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::string("cannot open it: ") + std::strerror(errno));
  std::string text;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    text.append(buf, static_cast<size_t>(n));
    // The file may have grown since its size was checked, so the limit applies again to the bytes
    // read; at most one buffer goes past it.
    if (text.size() > kMaxFileBytes) break;
  }
  // close may change errno, so the value left by read is saved first.
  const int err = errno;
  close(fd);
  if (n < 0) return fail(std::string("cannot read it: ") + std::strerror(err));
  if (text.size() > kMaxFileBytes) {
    return fail("it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
  }
  return text;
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
    // Takes one segment per turn: insects/ant gives insects, then ant. A doubled or trailing
    // slash, as in a//b or a/, makes an empty segment and is refused.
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
    // Counts input bytes, not output: 80 are kept and an 81st brings the dots. An escaped control
    // byte counts once although it takes four characters.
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
