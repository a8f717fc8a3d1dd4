#pragma once
// --record FILE: writes a session as a recording (app/recording.h) while it runs.
//
// The recorder reads the frame's input once every source has fed it (the window, an input script,
// the bot) and before the game sees it, and writes what changed since the last frame: the keys and
// mouse buttons that went down or up, the pointer's presses, releases and moves, the view's size.
// What the game reads in a frame is the input state as it then stands (held, went down, went up,
// the pointer's last position), so these changes rebuild it exactly, frame for frame. A press and
// a release within one frame are written as both, in the order that gives the same state.
//
// Each frame's lines reach the file at the end of the frame's input, so a session that crashes
// leaves a recording up to its last frame.

#include <cstdio>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "app/game_session.h"
#include "platform/input.h"

namespace app {

class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Opens `file` for writing, replacing it. False with one line in `error`.
  bool Open(const std::string& file, std::string& error);

  // Hooks the recorder into a session about to be made with `options`: the header once the saved
  // data is open, then every frame's input after the sources already in `extras`.
  void Attach(SessionExtras& extras, const Options& options);

  // A window session says so before the session is made, and calls Drawn after each draw: the
  // frames not drawn exactly once are written down.
  void SetDrawn() { drawn_ = true; }
  void Drawn() { ++drawsSinceFrame_; }

  // Writes the end line. False with one line in `error` when the file could not be written.
  bool Finish(std::string& error);

 private:
  // Where the last frame left the input.
  struct Snapshot {
    bool keys[platform::kKeyCount] = {};  // held
    bool buttons[platform::kMouseButtonCount] = {};
    glm::vec2 pointer{0.0f, 0.0f};
    glm::ivec2 screen{0, 0};
  };

  void WriteHeader(GameSession& session, const Options& options);
  void Record(const platform::InputState& input, double now);
  void Write(const std::string& text);
  // The draws line of the frame before, when it was not drawn exactly once.
  std::string DrawsOfLastFrame();

  std::string file_;
  std::FILE* out_ = nullptr;
  bool failed_ = false;
  Snapshot last_;
  long frames_ = 0;
  double now_ = 0.0;
  bool drawn_ = false;
  int drawsSinceFrame_ = 0;
};

}  // namespace app
