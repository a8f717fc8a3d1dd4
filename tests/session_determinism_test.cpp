// Game sessions opened one after another in one process play exactly as a session in a process
// of its own: nothing that orders the game's work (sequence slots, leftover tweens) carries over,
// and neither does what a session left on screen (the phase-two lighting).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/headless_runner.h"
#include "game_flow/level_display.h"
#include "platform/rendering.h"
#include "support/build_order.h"
#include "support/level_session.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

std::string ReadAll(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The bot plays the first level for 30 s of game time from a fresh save; the scene as it then
// stands.
std::string PlayInThisProcess(const testing_support::TempDir& dir, int run) {
  app::Options o;
  o.headless = true;
  o.autoplay = true;
  o.scene = testing_support::BuildIndexOf("garden");
  o.seconds = 30;
  o.seed = 4;
  o.contentDir = SINKHOLE_SOURCE_DIR "/content";
  o.dataDir = dir.path + "/data" + std::to_string(run);
  o.dumpState = dir.path + "/dump" + std::to_string(run) + ".json";
  EXPECT_EQ(app::RunHeadless(o), 0);
  return ReadAll(*o.dumpState);
}

TEST(SessionDeterminism, SessionsInOneProcessPlayAsInTheirOwn) {
  testing_support::TempDir dir;
  const std::string first = PlayInThisProcess(dir, 1);
  ASSERT_GT(first.size(), 1000u);
  const std::string second = PlayInThisProcess(dir, 2);
  const std::string third = PlayInThisProcess(dir, 3);
  // Equal strings say nothing about where they part; the first differing line does.
  auto firstDifference = [](const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t line = a.rfind('\n', at);
    return a.substr(line == std::string::npos ? 0 : line, 200);
  };
  EXPECT_TRUE(first == second) << firstDifference(first, second);
  EXPECT_TRUE(second == third) << firstDifference(second, third);

  const std::string alone = dir.path + "/alone.json";
  const testing_support::RunResult r = testing_support::RunProgram(
      "--headless --autoplay --scene " + std::to_string(testing_support::BuildIndexOf("garden")) +
          " --seconds 30 --seed 4 --content " SINKHOLE_SOURCE_DIR "/content --data-dir " +
          dir.path + "/data-alone --dump-state " + alone + " >/dev/null",
      dir.path);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string own = ReadAll(alone);
  EXPECT_TRUE(first == own) << firstDifference(first, own);
}

// A session that ends in phase two leaves nothing of its lighting to the next one: a level that
// states no lighting of its own opens with the defaults.
TEST(SessionDeterminism, TheNextSessionStartsFromCleanLighting) {
  testing_support::TempDir dir;
  {
    auto session = testing_support::StartLevelSession(testing_support::BuildIndexOf("garden"),
                                                      dir.path + "/data1");
    ASSERT_TRUE(session);
    platform::Scene& scene = testing_support::WakeLevel(*session);
    ASSERT_TRUE(game::LevelDisplay::instance.Get());
    game::LevelDisplay::instance->ToSecondPhase();
    session->Frame(1.0 / 60);
    ASSERT_FALSE(platform::RenderSettings::Of(scene) == platform::Lighting{});
  }
  auto session = testing_support::StartLevelSession(
      1, dir.path + "/data2", testing_support::FixtureContent("phase_two", dir.path));
  ASSERT_TRUE(session);
  platform::Scene& scene = testing_support::WakeLevel(*session);
  ASSERT_EQ(scene.FindObjectOfType<platform::SceneLighting>(true), nullptr);
  EXPECT_TRUE(platform::RenderSettings::Of(scene) == platform::Lighting{});
}

}  // namespace
