// The shipped levels' insects out of the camera's sight leave the physics simulation and walk on
// their agents alone; each is back in it well before it comes into sight, also while the bot
// drives the hole (and the camera with it) about the level.

#include <gtest/gtest.h>

#include <vector>

#include "app/autoplay_bot.h"
#include "app/command_line.h"
#include "app/game_session.h"
#include "insects/insect_display.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "tests/support/build_order.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Rigidbody;

// Plays the level for `frames` frames, the bot steering when `bot` is given, and checks every
// insect against the camera after each frame.
void CheckRestingInsects(const char* level, app::AutoplayBot* bot, int frames) {
  SCOPED_TRACE(level);
  testing_support::TempDir dir;
  app::Options options;
  options.headless = true;
  options.scene = testing_support::BuildIndexOf(level);
  options.dataDir = dir.path + "/data";
  app::SessionExtras extras;
  if (bot) extras.inputSource = [bot](platform::InputState& input) { bot->Feed(input); };
  std::string error;
  int code = 0;
  auto session = app::GameSession::Create(options, error, code, std::move(extras));
  ASSERT_TRUE(session) << error;
  platform::Scene& scene = testing_support::WakeLevel(*session);
  const platform::Camera* camera = platform::Camera::main();
  ASSERT_TRUE(camera);
  // Weak: the hole's swallowed insects go during play.
  std::vector<platform::Weak<game::InsectDisplay>> insects;
  for (game::InsectDisplay* insect : scene.FindObjectsOfType<game::InsectDisplay>()) {
    insects.emplace_back(insect);
  }
  ASSERT_GT(insects.size(), 10u);
  // Frames each insect's body has been in the simulation without a break.
  std::vector<int> inFor(insects.size(), 0);

  int restingFrames = 0, seenFrames = 0, seenSoonAfter = 0, seenOut = 0;
  for (int frame = 0; frame < frames; ++frame) {
    session->Frame(1.0 / 60);
    if (platform::SceneManager::Instance().activeScene() != &scene) break;
    for (size_t i = 0; i < insects.size(); ++i) {
      const game::InsectDisplay* alive = insects[i].Get();
      if (!alive || !alive->gameObject().activeInHierarchy()) continue;
      const game::InsectDisplay& insect = *alive;
      const Rigidbody* body = insect.GetComponent<Rigidbody>();
      ASSERT_TRUE(body);
      inFor[i] = body->simulated() ? inFor[i] + 1 : 0;
      if (!body->simulated()) ++restingFrames;
      const glm::vec3 seen = camera->WorldToViewportPoint(insect.transform().position());
      if (seen.z > 0 && seen.x >= 0 && seen.x <= 1 && seen.y >= 0 && seen.y <= 1) {
        ++seenFrames;
        if (!body->simulated()) {
          ++seenOut;
        } else if (frame >= 30 && inFor[i] < 30) {
          // Half a second: the band they come back in reaches five units past the view.
          ++seenSoonAfter;
        }
      }
    }
  }
  EXPECT_GT(seenFrames, 1000);
  EXPECT_EQ(seenOut, 0);
  EXPECT_EQ(seenSoonAfter, 0);
  // Most of the ground lies out of the small hole's view.
  EXPECT_GT(restingFrames, 5000);
}

TEST(InsectRest, InsectsOutOfSightOfAStillHoleLeaveTheSimulationAndComeBackBeforeTheyAreSeen) {
  for (const char* level : {"garden", "kitchen", "picnic"})
    CheckRestingInsects(level, nullptr, 900);
}

TEST(InsectRest, InsectsComeBackBeforeTheyAreSeenWhileTheBotDrivesTheHoleAbout) {
  for (const char* level : {"garden", "kitchen", "picnic"}) {
    app::AutoplayBot bot;
    CheckRestingInsects(level, &bot, 60 * 60);
  }
}

}  // namespace
