/*
 * Turns lines of JSON into a time-sorted list of events and plays them into an InputState frame by
 * frame. Parse and Load hand lines to AddLine, which checks a line and appends one event or
 * returns an error that discards the script; Finish then sorts the list. ApplyFrame first carries
 * out the releases in pending_ that are due, then fires events from next_ onward. Fire and HoldKey
 * press things and queue the matching releases in pending_ for a later frame.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace platform {
namespace {

using nlohmann::json;

// Game time is a sum of frame times; this absorbs its rounding when comparing with script times.
constexpr double kTimeTolerance = 1e-6;

constexpr std::size_t kMaxLineBytes = 4096;
// 16 shifted left by 20 bits is 16,777,216 bytes; TooLarge shifts back by 20 to print 16.
constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;
constexpr std::size_t kMaxEvents = 1'000'000;
constexpr double kMaxCoordinate = 100'000.0;

// AddLine looks for a line's action here. A new verb also has to go into kVerbList, IsKnownField
// and AddLine's chain of branches, whose last else takes whatever is left as "mouse".
constexpr std::string_view kVerbs[] = {"key",     "pointer", "tap",       "mouse",
                                       "keyDown", "keyUp",   "mouseDown", "mouseUp"};
constexpr std::string_view kVerbList =
    R"("key", "pointer", "tap", "mouse", "keyDown", "keyUp", "mouseDown", "mouseUp")";

// One slot shared by all scripts, holding an empty function until SetTapResolver fills it.
InputScript::TapResolver& TapResolverSlot() {
  static InputScript::TapResolver resolver;
  return resolver;
}

bool IsKnownField(std::string_view name) {
  for (std::string_view known : {"t", "key", "frames", "seconds", "pointer", "x", "y", "tap",
                                 "mouse", "keyDown", "keyUp", "mouseDown", "mouseUp"}) {
    if (name == known) return true;
  }
  return false;
}

bool IsFiniteNumber(const json& value) {
  // The type test comes first because get<double> throws on a value that is not a number, such as
  // a string.
  return value.is_number() && std::isfinite(value.get<double>());
}

// Positions are in canvas units (1080 x 1920); a pointer may leave the canvas, but not by a
// distance no screen has.
bool IsCoordinate(const json& value) {
  return IsFiniteNumber(value) && std::fabs(value.get<double>()) <= kMaxCoordinate;
}

std::string TooLarge() {
  return "larger than " + std::to_string(kMaxFileBytes >> 20) +
         " MB; an input script is a few "
         "lines per second of play";
}

std::string LineTooLong() {
  return "a line longer than " + std::to_string(kMaxLineBytes) + " bytes";
}

// Appended piece by piece: GCC 12 at -O3 misreads `"\"" + std::string(...)` as an overlapping
// copy (-Wrestrict).
std::string Quoted(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '"';
  out += name;
  out += '"';
  return out;
}

// The buttons a script may name: the primary one is the pointer's.
bool ReadButton(const json& value, int& button) {
  const std::string name = value.is_string() ? value.get<std::string>() : "";
  if (name == "secondary") {
    button = kSecondaryButton;
  } else if (name == "middle") {
    button = kMiddleButton;
  } else {
    return false;
  }
  return true;
}

std::string ButtonExpected(std::string_view verb, const json& value) {
  return Quoted(verb) + R"( must be "secondary" or "middle", not )" + value.dump();
}

// The fields each action may carry besides "t" and its own name.
std::span<const std::string_view> ExtrasFor(std::string_view verb) {
  // These arrays are static because the returned span only points at them and must outlive the
  // call.
  static constexpr std::string_view kKey[] = {"frames", "seconds"};
  static constexpr std::string_view kPointer[] = {"x", "y"};
  if (verb == "key") return kKey;
  if (verb == "pointer") return kPointer;
  return {};
}

}  // namespace

InputScript::TapResolver InputScript::SetTapResolver(TapResolver resolver) {
  // Moved out before the slot is overwritten, so the caller can put the old resolver back later.
  TapResolver previous = std::move(TapResolverSlot());
  TapResolverSlot() = std::move(resolver);
  return previous;
}

InputScriptParse InputScript::Parse(std::string_view text, std::string_view file) {
  InputScript script;
  script.file_ = std::string(file);
  if (text.size() > kMaxFileBytes) {
    return InputScriptParse{std::nullopt, script.file_ + ": " + TooLarge()};
  }
  int lineNumber = 0;
  std::size_t start = 0;
  // With <=, a text ending in a line break yields one last empty line, which AddLine skips. For
  // "a\nb" the lines start at 0 and 2, then start becomes 4, past the size of 3, and the loop
  // ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (std::string error = script.AddLine(line, ++lineNumber); !error.empty()) {
      return InputScriptParse{std::nullopt, std::move(error)};
    }
  }
  script.Finish();
  return InputScriptParse{std::move(script), {}};
}

InputScriptParse InputScript::Load(const std::string& path) {
  std::FILE* handle = std::fopen(path.c_str(), "rb");
  if (!handle) {
    return InputScriptParse{std::nullopt, path + ": cannot read (" + std::strerror(errno) + ")"};
  }
  // Line by line, so a file without line breaks (or an endless one) stops at the first cap.
  InputScript script;
  script.file_ = path;
  std::string error;
  std::string line;
  std::size_t total = 0;
  int lineNumber = 0;
  char buffer[65536];
  std::size_t got = 0;
  while (error.empty() && (got = std::fread(buffer, 1, sizeof buffer, handle)) > 0) {
    total += got;
    if (total > kMaxFileBytes) {
      error = path + ": " + TooLarge();
      break;
    }
    for (std::size_t i = 0; i < got && error.empty();) {
      const char* stop = static_cast<const char*>(std::memchr(buffer + i, '\n', got - i));
      const std::size_t end = stop ? static_cast<std::size_t>(stop - buffer) : got;
      // A line may span several reads, so its pieces gather in line until a line break turns up.
      line.append(buffer + i, end - i);
      i = end + 1;
      if (line.size() > kMaxLineBytes) {
        error = path + ":" + std::to_string(lineNumber + 1) + ": " + LineTooLong();
      } else if (stop) {
        error = script.AddLine(line, ++lineNumber);
        line.clear();
      }
    }
  }
  // The error flag and errno are taken before fclose, which ends the handle and may change errno.
  const bool failed = std::ferror(handle) != 0;
  const int readError = errno;
  std::fclose(handle);
  if (error.empty() && failed) {
    error = path + ": cannot read (" + std::strerror(readError) + ")";
  }
  // The loop only passes on lines that end in a line break, so the rest of the file is added here.
  // After a final line break that rest is empty and is skipped.
  if (error.empty()) error = script.AddLine(line, ++lineNumber);
  if (!error.empty()) return InputScriptParse{std::nullopt, std::move(error)};
  script.Finish();
  return InputScriptParse{std::move(script), {}};
}

// Returns an empty string both for a line it accepted and for one it skipped. The event is
// appended only after all checks have passed, so a refused line leaves events_ as it was.
std::string InputScript::AddLine(std::string_view line, int lineNumber) {
  auto fail = [&](std::string_view message) {
    return file_ + ":" + std::to_string(lineNumber) + ": " + std::string(message);
  };
  if (line.size() > kMaxLineBytes) return fail(LineTooLong());
  // Splitting at "\n" leaves the "\r" of a Windows line ending behind.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line.substr(first).starts_with("//")) return {};
  // Tested after the skip above, so blank and comment lines do not count towards the limit. Event
  // 1,000,000 is accepted and the next one is refused before it is parsed.
  if (events_.size() >= kMaxEvents) {
    return fail("more than " + std::to_string(kMaxEvents) + " events");
  }

  json object;
  try {
    object = json::parse(line, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    return fail("invalid JSON at column " + std::to_string(std::max<std::size_t>(e.byte, 1)));
  } catch (const json::exception&) {
    return fail("invalid JSON (a number out of range)");
  }
  if (!object.is_object()) return fail("expected a JSON object");

  for (const auto& [name, value] : object.items()) {
    if (!IsKnownField(name)) return fail("unknown field " + Quoted(name));
  }

  Event event;
  event.line = lineNumber;

  // Indexing a non-const json object inserts a null for a missing field, so contains has to be
  // asked before object["t"] is used.
  if (!object.contains("t")) return fail(R"(missing "t" (game time in seconds))");
  if (!IsFiniteNumber(object["t"])) return fail(R"("t" must be a number of seconds)");
  event.t = object["t"].get<double>();
  if (event.t < 0.0) return fail(R"("t" must not be negative)");

  std::string_view verb;
  // The scan goes on after a match to catch a second action: a line with both "key" and "tap"
  // fails when it reaches "tap".
  for (std::string_view candidate : kVerbs) {
    if (!object.contains(candidate)) continue;
    if (!verb.empty()) return fail("more than one of " + std::string(kVerbList));
    verb = candidate;
  }
  if (verb.empty()) return fail("needs one of " + std::string(kVerbList));

  // This has to wait until the verb is known, because a known field may still be misplaced:
  // "frames" passes beside "key" but fails beside "tap".
  for (const auto& [name, value] : object.items()) {
    if (name == "t" || name == verb) continue;
    const auto extras = ExtrasFor(verb);
    if (std::find(extras.begin(), extras.end(), name) == extras.end()) {
      return fail(Quoted(name) + " does not go with " + Quoted(verb));
    }
  }

  const json& value = object[std::string(verb)];
  if (verb == "keyDown" || verb == "keyUp") {
    event.action = verb == "keyDown" ? Action::KeyDown : Action::KeyUp;
    if (!value.is_string()) return fail(Quoted(verb) + " must be a key name");
    const auto key = KeyFromName(value.get<std::string>());
    if (!key) return fail("unknown key " + value.dump());
    event.key = *key;
  } else if (verb == "mouseDown" || verb == "mouseUp") {
    event.action = verb == "mouseDown" ? Action::MouseDown : Action::MouseUp;
    if (!ReadButton(value, event.button)) return fail(ButtonExpected(verb, value));
  } else if (verb == "key") {
    event.action = Action::Key;
    if (!value.is_string()) return fail(R"("key" must be a key name)");
    const auto key = KeyFromName(value.get<std::string>());
    if (!key) return fail("unknown key " + value.dump());
    event.key = *key;
    const bool byFrames = object.contains("frames");
    const bool bySeconds = object.contains("seconds");
    if (byFrames && bySeconds) return fail(R"(give "frames" or "seconds", not both)");
    if (byFrames) {
      const json& frames = object["frames"];
      // The parser stores only whole numbers without a minus sign as unsigned, so -3 and 2.5 fail
      // the first test. The upper bound of 2,147,483,647 keeps the cast to int from overflowing.
      if (!frames.is_number_unsigned() || frames.get<std::uint64_t>() < 1 ||
          frames.get<std::uint64_t>() >
              static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        return fail(R"("frames" must be a whole number of frames, at least 1)");
      }
      event.holdFrames = static_cast<int>(frames.get<std::uint64_t>());
    }
    if (bySeconds) {
      const json& seconds = object["seconds"];
      if (!IsFiniteNumber(seconds) || seconds.get<double>() <= 0.0) {
        return fail(R"("seconds" must be a number above 0)");
      }
      event.holdSeconds = seconds.get<double>();
    }
  } else if (verb == "pointer") {
    const std::string phase = value.is_string() ? value.get<std::string>() : "";
    if (phase == "down") {
      event.action = Action::PointerDown;
    } else if (phase == "move") {
      event.action = Action::PointerMove;
    } else if (phase == "up") {
      event.action = Action::PointerUp;
    } else {
      return fail(R"("pointer" must be "down", "move" or "up", not )" + value.dump());
    }
    const bool hasX = object.contains("x");
    const bool hasY = object.contains("y");
    for (const char* axis : {"x", "y"}) {
      if (!object.contains(axis)) continue;
      // Two tests give two messages: "x": "left" is not a number, while "x": 200000 is one but out
      // of range.
      if (!IsFiniteNumber(object[axis])) return fail(Quoted(axis) + " must be a number");
      if (!IsCoordinate(object[axis])) {
        return fail(Quoted(axis) + " must be from -100000 to 100000 (canvas units)");
      }
    }
    // An "up" without coordinates leaves position empty, and Fire then releases the pointer where
    // it is. For "down" and "move" both coordinates are required, because Fire dereferences
    // position without a test.
    if (event.action == Action::PointerUp) {
      if (hasX != hasY) return fail(R"("pointer": "up" takes both "x" and "y" or neither)");
    } else if (!hasX || !hasY) {
      return fail(R"("pointer": ")" + phase + R"(" needs "x" and "y")");
    }
    // Testing x alone is enough, since x without y has been refused above.
    if (hasX) {
      event.position = glm::vec2(object["x"].get<float>(), object["y"].get<float>());
    }
  } else if (verb == "tap") {
    event.action = Action::Tap;
    if (!value.is_string() || value.get<std::string>().empty()) {
      return fail(R"("tap" must name a UI object)");
    }
    // Only the name is stored. Fire looks the object up during playback, so a name that matches
    // nothing is logged then and does not fail the parse.
    event.target = value.get<std::string>();
  } else {  // mouse
    event.action = Action::Mouse;
    if (!ReadButton(value, event.button)) return fail(ButtonExpected(verb, value));
  }
  events_.push_back(std::move(event));
  return {};
}

void InputScript::Finish() {
  // ApplyFrame stops at the first event that is not due, so an unsorted list would hold back
  // earlier events. The sort is stable to keep file order for equal times.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& a, const Event& b) { return a.t < b.t; });
}

void InputScript::ApplyFrame(InputState& state, double now) {
  // Counted before anything else, so the first call is frame 1 and the releases queued below are
  // relative to the current frame.
  ++frame_;

  for (auto it = pending_.begin(); it != pending_.end();) {
    // Both conditions must hold. A key with t = 1.0 and 0.5 seconds is due by time from 1.5 on,
    // but if it fired late, at 1.6 on frame 10, it still waits for frame 11.
    const bool due = frame_ >= it->releaseFrame &&
                     (!it->releaseTime || now >= *it->releaseTime - kTimeTolerance);
    if (!due) {
      ++it;
      continue;
    }
    switch (it->kind) {
      case Pending::Kind::Key:
        state.ReleaseKey(it->key);
        break;
      case Pending::Kind::Button:
        state.ReleaseButton(it->button);
        break;
      case Pending::Kind::Pointer:
        // Puts the pointer back on the tapped centre, even if a move came in between, so press and
        // release land on the same spot.
        state.PointerUp(it->position);
        break;
    }
    it = pending_.erase(it);
  }

  // A loop, because one long frame can cover several events: at now = 0.1, events at 0.02 and 0.05
  // both fire.
  while (next_ < events_.size() && now >= events_[next_].t - kTimeTolerance) {
    Fire(events_[next_], state);
    ++next_;
  }
}

void InputScript::Fire(const Event& event, InputState& state) {
  switch (event.action) {
    case Action::Key:
      HoldKey(event, state);
      break;
    case Action::PointerDown:
      state.PointerDown(*event.position);
      break;
    case Action::PointerMove:
      state.PointerMove(*event.position);
      break;
    case Action::PointerUp:
      if (event.position) {
        state.PointerUp(*event.position);
      } else {
        state.PointerUp();
      }
      break;
    case Action::Tap: {
      // The resolver is tested before use because calling an empty std::function throws.
      const TapResolver& resolver = TapResolverSlot();
      const std::optional<glm::vec2> centre =
          resolver ? resolver(event.target) : std::optional<glm::vec2>();
      if (!centre) {
        // The tap is not retried: ApplyFrame moves past this event whether or not it found its
        // object.
        Log::Write(file_ + ":" + std::to_string(event.line) + ": no UI object named " +
                   Quoted(event.target) + " to tap");
        break;
      }
      state.PointerDown(*centre);
      Pending release;
      release.kind = Pending::Kind::Pointer;
      release.position = *centre;
      release.releaseFrame = frame_ + 1;
      pending_.push_back(release);
      break;
    }
    case Action::KeyDown:
      // Without this, the queued release of an earlier "key" hold would let go of the key while
      // "keyDown" is meant to keep it. The 0 is a filler, as DropPending ignores the button for
      // keys.
      DropPending(Pending::Kind::Key, event.key, 0);
      state.PressKey(event.key);
      break;
    case Action::KeyUp:
      DropPending(Pending::Kind::Key, event.key, 0);
      state.ReleaseKey(event.key);
      break;
    case Action::MouseDown:
      // Key::A is a filler here, as DropPending compares only the button for this kind.
      DropPending(Pending::Kind::Button, Key::A, event.button);
      state.PressButton(event.button);
      break;
    case Action::MouseUp:
      DropPending(Pending::Kind::Button, Key::A, event.button);
      state.ReleaseButton(event.button);
      break;
    case Action::Mouse: {
      state.PressButton(event.button);
      Pending release;
      release.kind = Pending::Kind::Button;
      release.button = event.button;
      // Two clicks of one button on the same frame queue two releases; the second finds the button
      // already up and changes nothing.
      release.releaseFrame = frame_ + 1;
      pending_.push_back(release);
      break;
    }
  }
}

void InputScript::DropPending(Pending::Kind kind, Key key, int button) {
  std::erase_if(pending_, [&](const Pending& p) {
    return p.kind == kind && (kind == Pending::Kind::Key ? p.key == key : p.button == button);
  });
}

void InputScript::HoldKey(const Event& event, InputState& state) {
  Pending release;
  release.kind = Pending::Kind::Key;
  release.key = event.key;
  if (event.holdSeconds) {
    release.releaseFrame = frame_ + 1;
    // Measured from the scripted time, not from the frame that fired it: t = 1.0 with 0.5 seconds
    // ends at 1.5 even when the press came at 1.01.
    release.releaseTime = event.t + *event.holdSeconds;
  } else {
    release.releaseFrame = frame_ + static_cast<std::uint64_t>(event.holdFrames);
  }

  // A key the script already holds stays held until the later of the two releases.
  for (Pending& held : pending_) {
    if (held.kind != Pending::Kind::Key || held.key != event.key) continue;
    // A 3-frame hold from frame 10 ends on frame 13; a 5-frame hold of the same key on frame 11
    // moves that to 16.
    held.releaseFrame = std::max(held.releaseFrame, release.releaseFrame);
    if (held.releaseTime && release.releaseTime) {
      held.releaseTime = std::max(*held.releaseTime, *release.releaseTime);
    } else if (release.releaseTime) {
      // A hold by frames that meets one by seconds keeps its frame and gains the time. ApplyFrame
      // demands both, which amounts to the later of the two.
      held.releaseTime = release.releaseTime;
    }
    // Returning here keeps at most one queued release per key and skips PressKey.
    return;
  }
  state.PressKey(event.key);
  pending_.push_back(release);
}

}  // namespace platform
