/*
 * Turns each frame's input state into recording lines by comparing it with what the previous frame
 * left in last_. Attach puts two hooks into the session: one writes the header, the other runs the
 * earlier input source and then Record. Record gathers the frame's lines in one string, writes and
 * flushes it, and moves last_ on. A failed write sets failed_, which silences later writes until
 * Finish reports it. Open comes before the session and Finish after it.
 */
#include "app/input_recorder.h"

#include <cerrno>
#include <cstring>

#include "app/recording.h"
#include "platform/rendering/screen.h"
#include "platform/time.h"

namespace app {
namespace {

// The presses and releases that take a switch from held `before` to the edges of this frame.
// "down" and "up" together mean it went both ways: released then pressed again when it was
// held, pressed then released when it was not; a third change puts it where it ends.
template <class Press, class Release>
void Replay(bool before, const platform::InputState::Edges& now, Press press, Release release) {
  if (now.down && now.up) {
    if (before) {
      release();
      press();
      if (!now.held) release();
    } else {
      press();
      release();
      // Not held before, both edges set and held at the end: press, release, press. Without this
      // last press the replayed key would end up while the game saw it down.
      if (now.held) press();
    }
  } else if (now.down) {
    press();
  } else if (now.up) {
    release();
  }
}

// Leaves the JSON object open; the caller appends the other fields and the closing brace.
std::string Time(double t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "{\"t\": %.6f, ", t);
  return buf;
}

// Canvas units as floats: nine significant digits read back to the same float.
std::string Position(glm::vec2 p) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "\"x\": %.9g, \"y\": %.9g}\n", double(p.x), double(p.y));
  return buf;
}

const char* ButtonName(int button) {
  return button == platform::kSecondaryButton ? "secondary" : "middle";
}

}  // namespace

InputRecorder::~InputRecorder() {
  if (out_) std::fclose(out_);
}

bool InputRecorder::Open(const std::string& file, std::string& error) {
  file_ = file;
  out_ = std::fopen(file.c_str(), "wb");
  if (!out_) {
    error = "sinkhole: --record: " + file + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

void InputRecorder::Attach(SessionExtras& extras, const Options& options) {
  // The options are copied into the hook, but the recorder is held by pointer, so it must outlive
  // the session's use of these hooks.
  extras.beforeFirstScene = [this, options](GameSession& session) {
    WriteHeader(session, options);
    return std::string();
  };
  // The source already there is moved into the new one and runs first, so Record sees the input it
  // fed.
  extras.inputSource = [this, inner = std::move(extras.inputSource)](platform::InputState& input) {
    if (inner) inner(input);
    Record(input, platform::Time::timeAsDouble());
  };
}

void InputRecorder::WriteHeader(GameSession& session, const Options& options) {
  // Set before the first Record, so the first frame writes a screen line only if the size has
  // changed since the header.
  last_.screen = {platform::Screen::width(), platform::Screen::height()};
  Write(RecordingHeaderLine(SINKHOLE_VERSION, options.seed, options.scene, last_.screen, drawn_,
                            session.prefs().Entries()));
}

std::string InputRecorder::DrawsOfLastFrame() {
  // Taken and cleared even when no line results, so one frame's draws are never added to the next
  // frame's.
  const int draws = drawsSinceFrame_;
  drawsSinceFrame_ = 0;
  if (!drawn_ || frames_ == 0 || draws == 1) return {};
  return RecordingDrawsLine(now_, draws);
}

void InputRecorder::Record(const platform::InputState& input, double now) {
  // Has to run before frames_ and now_ move on: the draws line carries the previous frame's time.
  std::string lines = DrawsOfLastFrame();
  ++frames_;
  now_ = now;
  const std::string t = Time(now);

  const glm::ivec2 screen{platform::Screen::width(), platform::Screen::height()};
  if (screen != last_.screen) lines += RecordingScreenLine(now, screen);

  for (std::size_t k = 0; k < platform::kKeyCount; ++k) {
    const auto key = static_cast<platform::Key>(k);
    const platform::InputState::Edges edges = input.KeyEdges(key);
    const std::string name(platform::KeyName(key));
    Replay(
        last_.keys[k], edges, [&] { lines += t + "\"keyDown\": \"" + name + "\"}\n"; },
        [&] { lines += t + "\"keyUp\": \"" + name + "\"}\n"; });
    last_.keys[k] = edges.held;
  }

  const glm::vec2 pointer = input.mousePosition();
  const platform::InputState::Edges primary = input.ButtonEdges(platform::kPrimaryButton);
  Replay(
      last_.buttons[platform::kPrimaryButton], primary,
      [&] { lines += t + "\"pointer\": \"down\", " + Position(pointer); },
      [&] { lines += t + "\"pointer\": \"up\", " + Position(pointer); });
  // A press or release line already carries the position, so a move line in the same frame would
  // repeat it.
  const bool placed = primary.down || primary.up;
  if (!placed && pointer != last_.pointer)
    lines += t + "\"pointer\": \"move\", " + Position(pointer);
  last_.buttons[platform::kPrimaryButton] = primary.held;
  last_.pointer = pointer;

  for (int b : {platform::kSecondaryButton, platform::kMiddleButton}) {
    const platform::InputState::Edges edges = input.ButtonEdges(b);
    const std::string name = ButtonName(b);
    Replay(
        last_.buttons[b], edges, [&] { lines += t + "\"mouseDown\": \"" + name + "\"}\n"; },
        [&] { lines += t + "\"mouseUp\": \"" + name + "\"}\n"; });
    last_.buttons[b] = edges.held;
  }

  if (!lines.empty()) {
    Write(lines);
    // Buffered bytes may fail only when flushed, so a full disk can show here and not in Write.
    if (out_ && std::fflush(out_) != 0) failed_ = true;
  }
  last_.screen = screen;
}

void InputRecorder::Write(const std::string& text) {
  if (!out_ || failed_) return;
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) failed_ = true;
}

bool InputRecorder::Finish(std::string& error) {
  if (!out_) return true;
  // No later Record will write the last frame's draws, and they must precede the end line, after
  // which ReadRecording refuses anything but blanks and comments.
  Write(DrawsOfLastFrame());
  Write(RecordingEndLine(now_, frames_));
  if (std::fclose(out_) != 0) failed_ = true;
  out_ = nullptr;
  if (failed_) {
    error = "sinkhole: --record: " + file_ + ": could not be written in full (disk full?)";
    return false;
  }
  return true;
}

}  // namespace app
