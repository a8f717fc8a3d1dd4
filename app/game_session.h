#pragma once
// One run of the game, shared by the window and the headless runner: the engine and its parts,
// the saved data, the input sources and the scenes. Whoever drives it calls Frame with the frame
// time: the headless runner a fixed 1/60 s, the window the real frame time.

#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"

namespace app {

class GameSession {
 public:
  // Sets everything up and loads the first scene. On failure returns null and sets `error` to
  // one line; `exitCode` says how the program should end (2 for bad input, 1 otherwise).
  static std::unique_ptr<GameSession> Create(const Options& options, std::string& error,
                                             int& exitCode);
  ~GameSession();

  void Frame(double dt);

  platform::Engine& engine() { return engine_; }
  platform::InputState& input() { return input_; }
  platform::PreferenceStore& prefs() { return *prefs_; }
  bool scriptFinished() const { return !script_ || script_->finished(); }

 private:
  GameSession() = default;

  platform::Engine engine_;
  platform::InputState input_;
  std::unique_ptr<platform::PreferenceStore> prefs_;
  std::optional<platform::InputScript> script_;
};

// Opens the store of the data directory the options name (or the default one).
std::unique_ptr<platform::PreferenceStore> OpenPreferences(const Options& options,
                                                           std::string& error);

}  // namespace app
