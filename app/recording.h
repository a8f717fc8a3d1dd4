#pragma once
// A recorded session (--record FILE, --replay FILE): JSON lines. The first line says how the
// session began, the lines after it are an input script of what the player did, frame by frame,
// at the game time of the frame that saw it, and the last line says how long the session ran:
//
//   {"recording": 1, "game": "0.3.0", "seed": 4, "scene": 2, "screen": [540, 960],
//    "prefs": [["money", "int", 120], ["maxScore", "float", 0.5]]}
//   {"t": 0.316667, "pointer": "down", "x": 540, "y": 300}
//   {"t": 0.333333, "pointer": "up", "x": 540, "y": 300}
//   {"t": 1.5, "keyDown": "M"}
//   {"t": 1.55, "keyUp": "M"}
//   {"t": 2.016667, "screen": [800, 600]}
//   {"t": 2.033333, "draws": 0}
//   {"t": 30.0, "end": 1800}
//
// (the first line is one line in the file). "scene" is absent when the session opened the boot
// scene; "prefs" is the saved data the session started from, every entry; "screen" the view's size
// in pixels, which decides the canvas a pointer position lands on; "end" the number of frames the
// session ran. "drawn" in the first line says the session ran in a window, which draws once after
// each frame unless a "draws" line gives another count for the frame at its time: drawing builds
// what only a drawn frame needs (platform/rendering/before_draw.h), so the replay does it too. The
// input lines are the input script's (platform/input/input_script.h), so a recording reads as one
// and a person can edit it.
//
// A recording cut short (the program killed, a crash) has no end line; it still replays, up to a
// second past its last event.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input.h"
#include "platform/prefs.h"

namespace app {

struct Recording {
  static constexpr int kVersion = 1;

  std::string file;
  std::string game;  // the version of the program that made it
  unsigned seed = 1;
  std::optional<int> scene;
  glm::ivec2 screen{0, 0};
  std::vector<platform::PrefEntry> prefs;
  struct ScreenChange {
    double t = 0.0;
    glm::ivec2 size{0, 0};
  };
  std::vector<ScreenChange> screens;  // in time order
  bool drawn = false;                 // a window session: one draw a frame unless `draws` says
  std::vector<std::pair<double, int>> draws;  // frames drawn other than once: time, draws; in order
  std::optional<long> frames;                 // from the end line
  double lastEventTime = 0.0;                 // of the input and screen lines
  std::optional<platform::InputScript> script;
};

// Reads a recording. False with `error` set to one line "FILE:LINE: message" (or "FILE: message")
// when it cannot be read or is not a recording.
bool ReadRecording(const std::string& path, Recording& out, std::string& error);

// The lines of a recording, as InputRecorder writes them. Times have six decimals: a frame lasts
// 1/60 s, and the input script matches times to a microsecond.
std::string RecordingHeaderLine(const std::string& game, unsigned seed, std::optional<int> scene,
                                glm::ivec2 screen, bool drawn,
                                const std::vector<platform::PrefEntry>& prefs);
std::string RecordingScreenLine(double t, glm::ivec2 screen);
std::string RecordingDrawsLine(double t, int draws);
std::string RecordingEndLine(double t, long frames);

}  // namespace app
