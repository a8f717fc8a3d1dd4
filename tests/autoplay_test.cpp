// The autoplay bot: it plays the first level's phase one through the pointer and reports it the
// same way every run; it presses the start button where the button is, as a finger would; its
// drag moves the hole the way it means to under any camera heading; and it steers round
// obstacles.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <future>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/autoplay_path.h"
#include "app/game_session.h"
#include "game_flow/event_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/save_keys.h"
#include "hole/player.h"
#include "hole/player_input.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "ui/canvas_button_binding.h"

namespace {

using testing_support::TempDir;

std::vector<std::string> ReportLines(const std::string& err) {
  std::vector<std::string> out;
  std::regex line(
      R"(autoplay: level \d+: insects \d+/\d+, power [0-9.]+/[0-9.]+, size \d+, time [0-9.]+ s(, .+)?)");
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    std::string l = err.substr(start, end - start);
    if (l.rfind("autoplay:", 0) == 0) {
      EXPECT_TRUE(std::regex_match(l, line)) << l;
      out.push_back(l);
    }
    start = end + 1;
  }
  return out;
}

TEST(AutoplayProgram, PlaysPhaseOneOfTheFirstLevelAndReportsTheSameEveryRun) {
  TempDir dir;
  // Two fresh data directories, run side by side: the first level's phase one ends within a
  // minute of game time.
  std::vector<std::future<testing_support::RunResult>> started;
  for (const char* name : {"one", "two"}) {
    std::string run = dir.path + "/" + name;
    std::filesystem::create_directories(run + "/data");
    started.push_back(std::async(std::launch::async, [run] {
      return testing_support::RunProgram(
          "--headless --autoplay --seconds 60 --data-dir " + run + "/data", run);
    }));
  }
  std::vector<testing_support::RunResult> runs;
  for (auto& f : started) runs.push_back(f.get());
  for (const auto& r : runs) ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> lines = ReportLines(runs[0].err);
  ASSERT_EQ(lines.size(), 1u) << runs[0].err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(lines[0], m, std::regex(R"(level 1: insects (\d+)/(\d+))")))
      << lines[0];
  EXPECT_GT(std::stoi(m[1]), 0) << lines[0];
  EXPECT_LE(std::stoi(m[1]), std::stoi(m[2])) << lines[0];
  // Same seed, same play: the same report and the same game log.
  EXPECT_EQ(runs[1].err, runs[0].err);
  EXPECT_EQ(runs[1].out, runs[0].out);
}

// Every shipped level, a few seeds each, run side by side: the bot clears phase one, and its
// report, taken once phase two has begun, counts the insects that dropped in during the change of
// phase as the game's own log does. The later levels' countdowns are cut so that a player without
// upgrades often runs out of time, so each run starts with the Time upgrade maxed: what is
// checked is that the bot can reach and take every insect, not the level's difficulty. Reaching
// every insect is asked of most seeds, not each: how far a struck insect slides decides whether
// the bot's last few fit in the time, and one seed in a few may end a handful short; a bot that
// cannot reach a part of the level stops far shorter than that, on every seed.
TEST(AutoplayProgram, ClearsPhaseOneOfEveryLevelAndReportsWhatTheGameCounted) {
  TempDir dir;
  const int levels[] = {1, 2, 3};
  const int seeds[] = {1, 2, 3, 10};
  struct Run {
    int scene, seed;
    std::future<testing_support::RunResult> result;
  };
  std::vector<Run> runs;
  for (int scene : levels) {
    for (int seed : seeds) {
      std::string run = dir.path + "/" + std::to_string(scene) + "-" + std::to_string(seed);
      std::filesystem::create_directories(run + "/data");
      platform::PreferenceStore(run + "/data").SetInt(game::save_keys::UpgradeLevelKey("Time"), 4);
      // The longest countdown with 20 s added, the start and the change of phase fit in 75 s.
      std::string args = "--headless --autoplay --seconds 75 --scene " + std::to_string(scene) +
                         " --seed " + std::to_string(seed) + " --data-dir " + run + "/data";
      runs.push_back({scene, seed, std::async(std::launch::async, [args, run] {
                        return testing_support::RunProgram(args, run);
                      })});
    }
  }
  std::map<int, int> cleared;
  for (Run& r : runs) {
    SCOPED_TRACE(testing::Message() << "scene " << r.scene << " seed " << r.seed);
    testing_support::RunResult result = r.result.get();
    ASSERT_EQ(result.code, 0) << result.err;
    std::vector<std::string> lines = ReportLines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lines[0], m, std::regex(R"(insects (\d+)/(\d+))")));
    const int collected = std::stoi(m[1]), total = std::stoi(m[2]);
    EXPECT_GT(total, 0);
    // The game's last count before the report.
    const std::string counted = "Collected Insect Count";
    size_t at = result.out.rfind(counted);
    ASSERT_NE(at, std::string::npos) << result.out;
    EXPECT_EQ(std::stoi(result.out.substr(at + counted.size())), collected) << lines[0];
    EXPECT_GE(collected * 5, total * 4) << lines[0];
    if (collected == total) ++cleared[r.scene];
  }
  for (int scene : levels) {
    EXPECT_GE(cleared[scene], 3) << "scene " << scene << ": all insects in only " << cleared[scene]
                                 << " of 4 seeds";
  }
}

int levelStartedCount = 0;
void CountLevelStart() {
  ++levelStartedCount;
}

// The bot finds the start button by what it does, not by its name, and presses it through the
// pointer at the button's centre, wherever the button stands.
TEST(AutoplayBot, PressesTheStartButtonWhereItIs) {
  TempDir dir;
  app::AutoplayBot bot;
  struct Press {
    glm::vec2 at;
    uint64_t frame;
  };
  std::vector<Press> presses;
  app::Options options;
  options.dataDir = dir.path;
  app::SessionExtras extras;
  extras.inputSource = [&](platform::InputState& input) {
    bot.Feed(input);
    if (input.GetMouseButtonDown(platform::kPrimaryButton)) {
      presses.push_back({input.mousePosition(), platform::Time::frameCount()});
    }
  };
  std::string error;
  int code = 0;
  auto session = app::GameSession::Create(options, error, code, std::move(extras));
  ASSERT_TRUE(session) << error;
  // The boot scene opens the level at the end of its first frame.
  for (int i = 0; i < 3 && !game::GameManager::instance.Get(); ++i) session->Frame(1.0 / 60);
  ASSERT_TRUE(game::GameManager::instance.Get());

  platform::Scene& scene = *platform::SceneManager::Instance().activeScene();
  game::CanvasButtonBinding* start = nullptr;
  for (auto* b : scene.FindObjectsOfType<game::CanvasButtonBinding>()) {
    if (b->action == game::CanvasButtonBinding::Action::StartTheGame) start = b;
  }
  ASSERT_NE(start, nullptr);
  start->gameObject().SetName("Renamed");
  auto* rect = start->GetComponent<platform::RectTransform>();
  ASSERT_NE(rect, nullptr);
  rect->SetAnchoredPosition(rect->anchoredPosition() + glm::vec2(-130.0f, 210.0f));

  levelStartedCount = 0;
  game::EventManager::LevelStarted.Add(&CountLevelStart);
  uint64_t startedAt = 0;
  for (int i = 0; i < 120 && levelStartedCount == 0; ++i) {
    session->Frame(1.0 / 60);
    startedAt = platform::Time::frameCount();
  }
  game::EventManager::LevelStarted.Remove(&CountLevelStart);

  EXPECT_EQ(levelStartedCount, 1);
  ASSERT_FALSE(presses.empty());
  auto box = platform::UiSystem::Instance().BoxOf(start->gameObject());
  ASSERT_TRUE(box);
  EXPECT_NEAR(presses[0].at.x, box->Centre().x, 0.5f);
  EXPECT_NEAR(presses[0].at.y, box->Centre().y, 0.5f);
  EXPECT_LT(presses[0].frame, startedAt);
  // Released on the next frame: the click of the button is what started the level.
  EXPECT_EQ(presses.size(), 1u);
}

// The joystick turns a drag into ground movement through the camera's heading; the bot's drag
// must come out as the direction it wants under every heading.
TEST(AutoplayBot, DragMovesTheHoleWhereTheBotMeans) {
  platform::Engine engine;
  game::Player* player = nullptr;
  game::PlayerInput* input = nullptr;
  platform::Transform* camera = nullptr;
  platform::SceneManager::Instance().SetBuildList({{"drag", [&](platform::Scene& s) {
                                                      auto& cam = s.CreateGameObject("camera");
                                                      cam.SetTag("MainCamera");
                                                      cam.AddComponent<platform::Camera>();
                                                      camera = &cam.transform();
                                                      auto& hole = s.CreateGameObject("hole");
                                                      player = &hole.AddComponent<game::Player>();
                                                      input =
                                                          &hole.AddComponent<game::PlayerInput>();
                                                    }}});
  platform::SceneManager::Instance().LoadSceneNow(0);
  platform::Time::state().delta = 1.0 / 60;

  struct Case {
    float yaw;
    glm::vec2 world;
  };
  const Case cases[] = {{0, {0, 1}},         {0, {1, 0}},          {90, {0, 1}},
                        {90, {1, 0}},        {180, {0.6f, -0.8f}}, {-135, {-0.8f, 0.6f}},
                        {33, {0.28f, 0.96f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "yaw " << c.yaw << " world " << c.world.x << "," << c.world.y);
    // A camera tipped down as the levels' cameras are; only its heading counts.
    camera->SetEulerAngles({35.0f, c.yaw, 0.0f});
    glm::vec2 drag = app::DragForGroundDirection(c.world, c.yaw);
    EXPECT_NEAR(glm::length(drag), 1.0f, 1e-4f);
    input->SetDeltaJoystick(glm::vec3(drag * 20.0f, 0.0f));
    glm::vec2 moved(player->_movement.x, player->_movement.z);
    ASSERT_GT(glm::length(moved), 0.0f);
    moved = glm::normalize(moved);
    EXPECT_NEAR(moved.x, c.world.x, 1e-3f);
    EXPECT_NEAR(moved.y, c.world.y, 1e-3f);
  }
  platform::SceneManager::Instance().UnloadAll();
}

TEST(AutoplayPath, GoesRoundABoxAndOutOfOne) {
  app::ObstacleMap map;
  // A 2 x 2 rock at the origin, kept 0.5 clear of: a 3 x 3 box to go round.
  map.Reset({{{-1, -1}, {1, 1}}}, 0.5f);
  map.SetStart({-5, 0.2f});
  EXPECT_FALSE(map.ClearLeg({-5, 0.2f}, {5, 0.2f}));
  glm::vec2 next = map.NextPoint({5, 0.2f});
  // Round the near side's corner that is closer to the straight line.
  EXPECT_NEAR(next.x, -1.5f, 0.01f);
  EXPECT_NEAR(next.y, 1.5f, 0.01f);
  float expected = glm::distance(glm::vec2(-5, 0.2f), glm::vec2(-1.5f, 1.5f)) + 3.0f +
                   glm::distance(glm::vec2(1.5f, 1.5f), glm::vec2(5, 0.2f));
  EXPECT_NEAR(map.WayLength({5, 0.2f}), expected, 0.02f);
  // Beside the box: straight on, along its edge.
  EXPECT_TRUE(map.ClearLeg({-5, 1.5f}, {5, 1.5f}));
  // Starting beside the rock (the hole inside the grown box) or aiming beside it (an insect
  // there), the grown box does not block: the hole leaves it and reaches the insect straight...
  map.SetStart({1.2f, 0});
  EXPECT_NEAR(map.WayLength({5, 0}), 3.8f, 1e-4f);
  map.SetStart({5, 0});
  EXPECT_EQ(map.NextPoint({1.2f, 0}), glm::vec2(1.2f, 0));
  // ...but the rock itself still does: from beside it to across it goes round.
  map.SetStart({1.2f, 0});
  glm::vec2 round = map.NextPoint({-5, 0});
  EXPECT_NEAR(std::abs(round.y), 1.5f, 0.01f);
  EXPECT_NEAR(round.x, 1.5f, 0.01f);
}

// The search round the boxes is kept for its start: a new map or a new start must not be
// answered from the old one.
TEST(AutoplayPath, SearchFollowsTheMapAndTheStart) {
  app::ObstacleMap map;
  map.Reset({{{-1, -1}, {1, 1}}}, 0.5f);
  map.SetStart({-5, 0.2f});
  EXPECT_NEAR(map.NextPoint({5, 0.2f}).y, 1.5f, 0.01f);
  // The same start on a map whose rock lies lower: round its top now at 0.5.
  map.Reset({{{-1, -2}, {1, 0}}}, 0.5f);
  map.SetStart({-5, 0.2f});
  EXPECT_NEAR(map.NextPoint({5, 0.2f}).y, 0.5f, 0.01f);
  EXPECT_NEAR(map.NextPoint({5, 0.2f}).x, -1.5f, 0.01f);
  // From below the rock the way round goes under it.
  map.SetStart({-5, -2.2f});
  EXPECT_NEAR(map.NextPoint({5, -2.2f}).y, -2.5f, 0.01f);
  // Back to the first start: the same way as before.
  map.SetStart({-5, 0.2f});
  EXPECT_NEAR(map.NextPoint({5, 0.2f}).y, 0.5f, 0.01f);
}

}  // namespace
