/*
 * Reads and writes recordings. ReadRecording loads the whole file and walks it line by line: the
 * first line that is not blank goes to ReadHeader, screen, draws and end lines are checked and
 * stored in the Recording, and the rest are copied into a script that InputScript::Parse reads at
 * the end. ReadHeader and ReadTime return a message, empty on success, to which ReadRecording adds
 * the file and line number. The functions at the end format the lines InputRecorder writes, so
 * their field names must stay those the reader accepts.
 */
#include "app/recording.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

namespace app {
namespace {

using nlohmann::json;

// As the input script's own limits: a session is a few lines per second of play.
constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;
// Limits the lines parsed here, the header above all; a longer line after the header goes to the
// input script unparsed.
constexpr std::size_t kMaxHeaderBytes = std::size_t(1) << 20;
constexpr int kMaxScreen = 16384;
constexpr std::size_t kMaxKeyBytes = 1024;

// Adds quotes for a message and escapes nothing, so it does not make JSON strings.
std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// Appends to `text` in 64 KB pieces and checks the size after each, so a huge file is given up at
// most one piece past the limit.
bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot read (" + std::strerror(errno) + ")";
    return false;
  }
  char buf[65536];
  std::size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, got);
    if (text.size() > kMaxFileBytes) {
      std::fclose(f);
      error = path + ": larger than 16 MB; a recording is a few lines per second of play";
      return false;
    }
  }
  // fread gives 0 both at the end of the file and on an error; ferror tells them apart and must be
  // asked before the file is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = path + ": cannot read";
    return false;
  }
  return true;
}

// The order of the tests matters: the shape and the integer types are settled before any element
// is read as a number.
bool IsSize(const json& v) {
  return v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer() &&
         v[0].get<long long>() >= 1 && v[0].get<long long>() <= kMaxScreen &&
         v[1].get<long long>() >= 1 && v[1].get<long long>() <= kMaxScreen;
}

// The fields of `object` other than `allowed`, the first of them; empty when there is none.
std::string StrayField(const json& object, std::initializer_list<const char*> allowed) {
  for (const auto& [name, value] : object.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || name == a;
    if (!known) return name;
  }
  return {};
}

// Reads the first line; empty on success, else the message.
std::string ReadHeader(const json& h, Recording& out) {
  if (!h.is_object() || !h.contains("recording")) {
    return "not a recording made by --record (its first line has no \"recording\")";
  }
  if (std::string stray =
          StrayField(h, {"recording", "game", "seed", "scene", "screen", "drawn", "prefs"});
      !stray.empty()) {
    return "unknown field " + Quoted(stray);
  }
  // When the field is absent, `drawn` stays false, and a later "draws" line is then refused.
  if (h.contains("drawn")) {
    if (!h["drawn"].is_boolean()) return "\"drawn\" must be true or false";
    out.drawn = h["drawn"].get<bool>();
  }
  if (!h["recording"].is_number_integer() || h["recording"].get<long long>() != Recording::kVersion)
    return "a recording of version " + h["recording"].dump() + "; this program plays version " +
           std::to_string(Recording::kVersion);
  if (h.contains("game")) {
    if (!h["game"].is_string()) return "\"game\" must be the program's version";
    out.game = h["game"].get<std::string>();
  }
  // The parser stores whole numbers without a sign as unsigned, so -1 and 4.0 both fail here. The
  // range is checked before the cast, which would otherwise cut 4294967296 down to 0.
  if (!h.contains("seed") || !h["seed"].is_number_unsigned() ||
      h["seed"].get<unsigned long long>() > std::numeric_limits<unsigned>::max())
    return "\"seed\" must be a whole number from 0 to 4294967295";
  out.seed = static_cast<unsigned>(h["seed"].get<unsigned long long>());
  if (h.contains("scene")) {
    if (!h["scene"].is_number_unsigned() || h["scene"].get<unsigned long long>() > 100000)
      return "\"scene\" must be a build index";
    out.scene = static_cast<int>(h["scene"].get<unsigned long long>());
  }
  if (!h.contains("screen") || !IsSize(h["screen"]))
    return "\"screen\" must be [width, height] in pixels, each from 1 to 16384";
  out.screen = {h["screen"][0].get<int>(), h["screen"][1].get<int>()};
  if (!h.contains("prefs") || !h["prefs"].is_array())
    return "\"prefs\" must be a list of [key, \"int\" or \"float\", value]";
  for (std::size_t i = 0; i < h["prefs"].size(); ++i) {
    const json& e = h["prefs"][i];
    // Entries are counted from 1 in messages, so index 0 is reported as entry 1.
    const std::string where = "\"prefs\" entry " + std::to_string(i + 1) + ": ";
    if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string())
      return where + "expected [key, \"int\" or \"float\", value]";
    platform::PrefEntry entry;
    entry.key = e[0].get<std::string>();
    if (entry.key.empty() || entry.key.size() > kMaxKeyBytes)
      return where + "the key must be 1 to 1024 bytes long";
    const std::string kind = e[1].get<std::string>();
    if (kind == "int") {
      if (!e[2].is_number_integer() || e[2].get<long long>() < INT32_MIN ||
          e[2].get<long long>() > INT32_MAX)
        return where + "an int must be a whole number of 32 bits";
      entry.kind = platform::PrefKind::kInt;
      entry.int_value = static_cast<std::int32_t>(e[2].get<long long>());
    } else if (kind == "float") {
      // Compared as a double before narrowing: 1e39 is finite as a double but lies beyond FLT_MAX,
      // about 3.4e38, and has no finite float.
      if (!e[2].is_number() || !std::isfinite(e[2].get<double>()) ||
          std::fabs(e[2].get<double>()) > FLT_MAX)
        return where + "a float must be a finite number";
      entry.kind = platform::PrefKind::kFloat;
      entry.float_value = e[2].get<float>();
    } else {
      return where + "the kind must be \"int\" or \"float\", not " + e[1].dump();
    }
    out.prefs.push_back(std::move(entry));
  }
  return {};
}

// A time as the input script reads it: a finite number of seconds, not negative.
std::string ReadTime(const json& line, double& t) {
  if (!line.contains("t") || !line["t"].is_number() || !std::isfinite(line["t"].get<double>()) ||
      line["t"].get<double>() < 0)
    return "\"t\" must be a number of seconds, not negative";
  t = line["t"].get<double>();
  return {};
}

}  // namespace

bool ReadRecording(const std::string& path, Recording& out, std::string& error) {
  // Clears whatever the caller passed in. After a failure `out` may still hold what was read
  // before the bad line, so it is of use only when the result is true.
  out = Recording{};
  out.file = path;
  std::string text;
  if (!ReadWhole(path, text, error)) return false;

  // The header, the screen lines and the end line are read here; they leave blank lines behind,
  // so the input script names the lines it reads by the file's own numbers.
  std::string script;
  script.reserve(text.size());
  bool header = false;
  int lineNumber = 0;
  std::size_t start = 0;
  // Reads lineNumber when called, so the message names the line being handled at that moment.
  auto fail = [&](const std::string& message) {
    error = path + ":" + std::to_string(lineNumber) + ": " + message;
    return false;
  };
  // With <= the text after the last newline is still a line. For "ab\n" the first pass moves start
  // to 3, the second handles an empty line there, and start becomes 4, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Skipping the carriage return as well lets a blank line of a file with CRLF endings count as
    // blank.
    const std::size_t first = line.find_first_not_of(" \t\r");
    const bool blank = first == std::string::npos || line.compare(first, 2, "//") == 0;
    // frames is set by the end line alone, so it also serves as the mark that the end has been
    // seen. Blank lines and comments may still follow.
    if (!blank && out.frames) return fail("nothing may follow the end line");
    if (blank || (header && line.size() > kMaxHeaderBytes)) {
      // A long input line is the input script's to refuse.
      script += blank ? "" : line;
      script += '\n';
      continue;
    }
    if (line.size() > kMaxHeaderBytes) return fail("a line longer than 1 MB");
    // Bad JSON gives a discarded value instead of an exception. For the header that is an error
    // here; a later bad line is not an object, so it falls through to the script and is left to
    // its parser.
    const json parsed = json::parse(line, nullptr, /*allow_exceptions=*/false,
                                    /*ignore_comments=*/true);
    if (!header) {
      if (parsed.is_discarded()) return fail("not a recording made by --record (not JSON)");
      if (std::string message = ReadHeader(parsed, out); !message.empty()) return fail(message);
      header = true;
      script += '\n';
      continue;
    }
    if (parsed.is_object() &&
        (parsed.contains("screen") || parsed.contains("end") || parsed.contains("draws"))) {
      double t = 0;
      if (std::string message = ReadTime(parsed, t); !message.empty()) return fail(message);
      if (parsed.contains("screen")) {
        if (std::string stray = StrayField(parsed, {"t", "screen"}); !stray.empty())
          return fail(Quoted(stray) + " does not go with \"screen\"");
        if (!IsSize(parsed["screen"]))
          return fail("\"screen\" must be [width, height] in pixels, each from 1 to 16384");
        // Equal times are accepted; only a step backwards is refused.
        if (!out.screens.empty() && t < out.screens.back().t)
          return fail("\"screen\" lines must come in time order");
        out.screens.push_back(
            {t, {parsed["screen"][0].get<int>(), parsed["screen"][1].get<int>()}});
        // Screen and input lines move lastEventTime on; draws and end lines leave it alone.
        out.lastEventTime = std::max(out.lastEventTime, t);
      } else if (parsed.contains("draws")) {
        if (std::string stray = StrayField(parsed, {"t", "draws"}); !stray.empty())
          return fail(Quoted(stray) + " does not go with \"draws\"");
        if (!out.drawn)
          return fail("\"draws\" lines belong to a recording whose first line says \"drawn\"");
        if (!parsed["draws"].is_number_unsigned() ||
            parsed["draws"].get<unsigned long long>() > 1000)
          return fail("\"draws\" must be how many times the frame was drawn, 0 to 1000");
        if (!out.draws.empty() && t < out.draws.back().first)
          return fail("\"draws\" lines must come in time order");
        out.draws.emplace_back(t, static_cast<int>(parsed["draws"].get<unsigned long long>()));
      } else {
        if (std::string stray = StrayField(parsed, {"t", "end"}); !stray.empty())
          return fail(Quoted(stray) + " does not go with \"end\"");
        // The time of the end line is checked by ReadTime but not kept; the frame count is what is
        // stored.
        if (!parsed["end"].is_number_unsigned() || parsed["end"].get<unsigned long long>() > 1e9)
          return fail("\"end\" must be the number of frames the session ran");
        out.frames = static_cast<long>(parsed["end"].get<unsigned long long>());
      }
      // An empty line takes this one's place in the script, which keeps the line numbers of the
      // two in step.
      script += '\n';
      continue;
    }
    // Only peeks at the time of an input line; whether the line is valid is left to
    // InputScript::Parse.
    if (parsed.is_object() && parsed.contains("t") && parsed["t"].is_number())
      out.lastEventTime = std::max(out.lastEventTime, parsed["t"].get<double>());
    script += line;
    script += '\n';
  }
  if (!header) {
    lineNumber = 1;
    return fail("not a recording made by --record (it is empty)");
  }
  // Passing the recording's path lets script errors name the file the user gave, not the text
  // built here.
  platform::InputScriptParse parsed = platform::InputScript::Parse(script, path);
  if (!parsed.script) {
    error = parsed.error;
    return false;
  }
  out.script = std::move(parsed.script);
  return true;
}

std::string RecordingHeaderLine(const std::string& game, unsigned seed, std::optional<int> scene,
                                glm::ivec2 screen, bool drawn,
                                const std::vector<platform::PrefEntry>& prefs) {
  // The ordered kind keeps fields in the order they are added; plain json would sort them by name.
  // dump without an indent puts everything on one line, as ReadRecording needs.
  nlohmann::ordered_json h;
  h["recording"] = Recording::kVersion;
  h["game"] = game;
  h["seed"] = seed;
  // Left out when there is no scene, which leaves the reader's `scene` unset; build index 0 would
  // be written.
  if (scene) h["scene"] = *scene;
  h["screen"] = {screen.x, screen.y};
  if (drawn) h["drawn"] = true;
  json list = json::array();
  for (const platform::PrefEntry& e : prefs) {
    if (e.kind == platform::PrefKind::kInt) {
      // Three values in braces make an array such as ["money", "int", 120], the shape ReadHeader
      // checks for.
      list.push_back({e.key, "int", e.int_value});
    } else {
      // Widened exactly: the double reads back to the same float.
      list.push_back({e.key, "float", static_cast<double>(e.float_value)});
    }
  }
  h["prefs"] = std::move(list);
  return h.dump() + "\n";
}

std::string RecordingScreenLine(double t, glm::ivec2 screen) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "{\"t\": %.6f, \"screen\": [%d, %d]}\n", t, screen.x, screen.y);
  return buf;
}

std::string RecordingDrawsLine(double t, int draws) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "{\"t\": %.6f, \"draws\": %d}\n", t, draws);
  return buf;
}

// InputRecorder passes the time of its last recorded frame and the number of frames it has seen,
// so an empty session ends with time 0 and 0 frames.
std::string RecordingEndLine(double t, long frames) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "{\"t\": %.6f, \"end\": %ld}\n", t, frames);
  return buf;
}

}  // namespace app
