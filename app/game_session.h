#pragma once
// One run of the game, shared by the window and the headless runner: the engine and its parts,
// the content, the saved data, the input sources and the scenes. Whoever drives it calls Frame
// with the frame time: the headless runner a fixed 1/60 s, the window the real frame time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/content.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"

namespace app {

class GameSession;

// What a driver adds to a session.
struct SessionExtras {
  // Scenes to run instead of the content's build list (tests, the renderer's fixture scenes).
  std::optional<std::vector<platform::SceneEntry>> buildList;
  // Feeds the frame's input after the script did (the window's events, the autoplay bot).
  std::function<void(platform::InputState&)> inputSource;
  // Adds to every scene after its own objects are read, before they wake and before its
  // navigation mesh is built (the benchmarks fill a level with a crowd this way).
  std::function<void(platform::Scene&)> sceneFill;
  // Runs once the saved data is open and the build list is known, before the first scene loads
  // (a recorder notes the saved data the session starts from, a replay puts back the recorded
  // one). A line it returns refuses the session, as bad input.
  std::function<std::string(GameSession&)> beforeFirstScene;
};

class GameSession {
 public:
  // Sets everything up and loads the first scene. On failure returns null and sets `error` to
  // one line; `exitCode` says how the program should end (2 for bad input, 1 otherwise).
  static std::unique_ptr<GameSession> Create(const Options& options, std::string& error,
                                             int& exitCode, SessionExtras extras = {});
  ~GameSession();

  void Frame(double dt);
  // A scene that failed to load ends the run: one line to print, once.
  std::optional<std::string> TakeFailure();

  platform::Engine& engine() { return engine_; }
  platform::InputState& input() { return input_; }
  platform::PreferenceStore& prefs() { return *prefs_; }
  platform::ContentLibrary* content() { return content_.get(); }
  bool scriptFinished() const { return !script_ || script_->finished(); }

 private:
  GameSession() = default;

  // Declared before the engine: the engine's teardown unloads the scene, whose objects still
  // refer to the content's data assets.
  platform::TypeRegistry types_;
  std::unique_ptr<platform::ContentLibrary> content_;
  platform::Engine engine_;
  platform::InputState input_;
  std::unique_ptr<platform::PreferenceStore> prefs_;
  std::optional<platform::InputScript> script_;
  std::function<void(platform::InputState&)> inputSource_;
};

// Opens the store of the data directory the options name (or the default one).
std::unique_ptr<platform::PreferenceStore> OpenPreferences(const Options& options,
                                                           std::string& error);

// The engine's types and the game's, as the content files may name them, with the game's
// meshes and sprites.
void RegisterAllTypes(platform::TypeRegistry& types);

// One line naming the first problem --check-content finds in `dir` (and how many more there
// are), or empty when the content is good.
std::string RefuseBadContent(const std::string& dir, const platform::TypeRegistry& types);

// The content folder the options name, else the one the program was built with.
std::string ContentDirectory(const Options& options);

}  // namespace app
