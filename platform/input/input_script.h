#pragma once
// Scripted input for headless runs (--input FILE): JSON lines, each an object with the game time
// "t" in seconds and one action:
//
//   {"t": 0.5, "key": "K"}                              press K, held for one frame
//   {"t": 1.0, "key": "M", "frames": 3}                 hold M for 3 frames
//   {"t": 1.0, "key": "M", "seconds": 0.5}              hold M for half a second of game time
//   {"t": 2.0, "pointer": "down", "x": 540, "y": 600}   canvas units, origin bottom-left
//   {"t": 2.1, "pointer": "move", "x": 540, "y": 900}
//   {"t": 3.0, "pointer": "up"}                         "x", "y" optional: move there, then up
//   {"t": 0.2, "tap": "StartButton"}                    down and up on a named UI object's centre
//   {"t": 4.0, "mouse": "secondary"}                    click "secondary" or "middle"
//   {"t": 5.0, "keyDown": "M"}                          press M and hold it until...
//   {"t": 5.5, "keyUp": "M"}                            ...it is let go ("mouseDown" and
//                                                       "mouseUp" do the same for a button)
//
// Blank lines and lines starting with // are skipped. Any other line that does not read as one of
// the above is an error "FILE:LINE: message", and the script is refused as a whole. So is a line
// longer than 4096 bytes, a file larger than 16 MB or holding more than a million events, and a
// position further than 100000 canvas units from the origin: a script is read line by line and
// stops at the first of these, so no file can exhaust memory.
//
// Timing. The frame loop advances game time and then samples input, so a frame's time `now` is
// the game time at which its input is read. Each frame, after InputState::BeginFrame():
//   1. releases that have come due happen first (so a key pressed again the frame its hold ends
//      reports both up and down);
//   2. then every event with t <= now fires, in time order and, for equal times, in file order.
// A hold of N frames (the default is 1) pressed on frame F is released on frame F + N. A hold by
// seconds is released on the first later frame with now >= t + seconds. Every press lasts at
// least one frame, even when it fires late. A tap presses on its frame and releases on the next,
// so the UI sees a press and then a release at the object's centre; a mouse click does the same.
// Times are compared with a tolerance of 1 microsecond, which absorbs the rounding of game time
// summed from many frame times (thirty frames of 1/60 s land a hair below 0.5).
//
// Pressing a key the script already holds is no new press; it keeps the key held until the later
// of the two releases. "keyDown" and "mouseDown" hold until their "keyUp" and "mouseUp", which let
// go at once whatever held the key or button; a press and a release at the same time both happen
// in that frame, in file order. These are what a recording (--record) is written in.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/input_state.h"
#include "platform/input/key_code.h"

namespace platform {

struct InputScriptParse;

class InputScript {
 public:
  // Finds the centre of a named UI object in canvas units, or nothing if there is none. Installed
  // by the UI layer; while none is installed every tap is unresolved.
  using TapResolver = std::function<std::optional<glm::vec2>(std::string_view name)>;

  // Reads a script from text; `file` names it in messages.
  static InputScriptParse Parse(std::string_view text, std::string_view file);

  // Reads a script from a file. A file that cannot be read is the error "FILE: cannot read".
  static InputScriptParse Load(const std::string& path);

  // Replaces the process-wide tap resolver and returns the previous one.
  static TapResolver SetTapResolver(TapResolver resolver);

  // Feeds the frame whose game time is `now` into `state`; call after state.BeginFrame().
  // An unresolved tap writes one line to the debug log and does nothing else.
  void ApplyFrame(InputState& state, double now);

  // True once every event has fired and every hold has been released.
  bool finished() const { return next_ == events_.size() && pending_.empty(); }

  std::size_t eventCount() const { return events_.size(); }

 private:
  enum class Action {
    Key,
    PointerDown,
    PointerMove,
    PointerUp,
    Tap,
    Mouse,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp
  };

  struct Event {
    double t = 0.0;
    int line = 0;
    Action action = Action::Key;
    Key key = Key::A;
    int holdFrames = 1;  // used when holdSeconds is absent
    std::optional<double> holdSeconds;
    std::optional<glm::vec2> position;  // pointer actions
    std::string target;                 // tap
    int button = 0;                     // mouse
  };

  // Something pressed by the script that it still has to let go.
  struct Pending {
    enum class Kind { Key, Button, Pointer } kind = Kind::Key;
    Key key = Key::A;
    int button = 0;
    glm::vec2 position{0.0f, 0.0f};
    // Released on the first frame that is at least releaseFrame and, when releaseTime is set,
    // whose time has reached it.
    std::uint64_t releaseFrame = 0;
    std::optional<double> releaseTime;
  };

  // Adds the event of one line, or returns the error "FILE:LINE: message".
  std::string AddLine(std::string_view line, int lineNumber);
  // Orders the events once every line is in.
  void Finish();
  void Fire(const Event& event, InputState& state);
  void HoldKey(const Event& event, InputState& state);
  // Forgets the script's own release of a key or button that an explicit press or release took.
  void DropPending(Pending::Kind kind, Key key, int button);

  std::string file_;
  std::vector<Event> events_;  // sorted by time, stable
  std::size_t next_ = 0;
  std::vector<Pending> pending_;
  std::uint64_t frame_ = 0;  // counts ApplyFrame calls
};

struct InputScriptParse {
  std::optional<InputScript> script;  // set on success
  std::string error;                  // "FILE:LINE: message" on failure
};

}  // namespace platform
