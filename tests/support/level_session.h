#pragma once
// A headless game session on a level scene, as the program would open it: the tests that play
// the shipped levels frame by frame start here.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "game_flow/game_manager.h"
#include "platform/scene.h"

namespace testing_support {

// A content folder at `dir`/content holding the scenes of tests/fixtures/`fixture` with the
// game's own assets and templates, so the insects, the hole rig and the size levels under test
// are the ones the levels ship. Its path.
inline std::string FixtureContent(const std::string& fixture, const std::string& dir) {
  namespace fs = std::filesystem;
  const std::string source = SINKHOLE_SOURCE_DIR;
  const std::string content = dir + "/content";
  fs::copy(source + "/tests/fixtures/" + fixture, content, fs::copy_options::recursive);
  fs::copy(source + "/content/assets", content + "/assets", fs::copy_options::recursive);
  fs::copy(source + "/content/templates", content + "/templates", fs::copy_options::recursive);
  return content;
}

// Opens build index `scene` of `contentDir` (the shipped content when empty) with its saved data
// in `dataDir`, fed by the input script `script` when one is given. A session that is not
// headless builds the UI's draw list every frame, as a window would, for tests that read what is
// shown. Null, with a test failure, when the session cannot start.
inline std::unique_ptr<app::GameSession> StartLevelSession(
    int scene, const std::string& dataDir, const std::optional<std::string>& contentDir = {},
    const std::optional<std::string>& script = {}, bool headless = true) {
  app::Options options;
  options.headless = headless;
  options.contentDir = contentDir;
  options.scene = scene;
  options.dataDir = dataDir;
  options.inputFile = script;
  std::string error;
  int code = 0;
  auto session = app::GameSession::Create(options, error, code);
  EXPECT_TRUE(session) << error;
  return session;
}

// Runs `session` for the few frames a level takes to wake (the game manager claims its slot) and
// answers the level's scene.
inline platform::Scene& WakeLevel(app::GameSession& session) {
  for (int i = 0; i < 3 && !game::GameManager::instance.Get(); ++i) session.Frame(1.0 / 60);
  return *platform::SceneManager::Instance().activeScene();
}

}  // namespace testing_support
