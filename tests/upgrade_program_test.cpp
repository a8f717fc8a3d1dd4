// The upgrade buttons of the shipped level scenes and the program around them: what a returning
// player sees before play, taps that buy through the pointer, the saved levels a newcomer reads
// with --prefs, and the autoplay bot's shopping.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/command_line.h"
#include "app/game_session.h"
#include "economy/purchasable_so.h"
#include "economy/upgrade_button_display.h"
#include "economy/upgrade_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/save_keys.h"
#include "game_flow/timer.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/build_order.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "ui/canvas_manager.h"

namespace {

using game::PurchasableSO;
using game::UpgradeButtonDisplay;
using platform::Prefs;
using testing_support::TempDir;
namespace keys = game::save_keys;

// A shipped level scene with saved data written before it loads.
struct ShippedLevel {
  // Opens the scene twice on one data directory. The first session exists only to store money, the
  // first-game mark and the finished tutorial. The second loads the scene with those values
  // already saved, as it would be for a returning player, and runs one frame so that tests find
  // the buttons set up.
  explicit ShippedLevel(int scene, int money, int played,
                        std::function<void(platform::InputState&)> input = {}) {
    {
      // Saved by an earlier run of the program.
      Open(scene, {});
      Prefs::SetInt(keys::kMoney, money);
      Prefs::SetInt(keys::kFirstGamePlayed, played);
      // A player who has walked through the upgrade tutorial: every button takes taps.
      Prefs::SetInt(keys::TutorialCompletedKey("upgradeButtons"), 1);
      // Ends the first session before the next is created. The assignment in Open builds the new
      // session before it drops the old one, so without this line two would exist at once.
      session.reset();
    }
    // Only this session gets the input callback, so a frame counter inside it starts with the
    // scene under test.
    Open(scene, std::move(input));
    Frames(1);
  }
  // A failed ASSERT_TRUE returns from this function only, not from the constructor or the test.
  // That is why Frames checks the session again and each test asserts it before touching the
  // scene.
  void Open(int scene, std::function<void(platform::InputState&)> input) {
    app::Options options;
    options.dataDir = dir.path;
    options.scene = scene;
    app::SessionExtras extras;
    extras.inputSource = std::move(input);
    std::string error;
    int code = 0;
    session = app::GameSession::Create(options, error, code, std::move(extras));
    ASSERT_TRUE(session) << error;
  }
  void Frames(int n) {
    for (int i = 0; session && i < n; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
  }
  game::UpgradeManager& buttons() {
    return *game::GameManager::instance.Get()->upgradeManager.Get();
  }
  // The order is fixed: index 0 is time, 1 is size, 2 is power, matching each display's state.
  // Tests index the result and pair it with their own lists by position.
  std::vector<UpgradeButtonDisplay*> displays() {
    return {buttons().timeButtonDisplay.Get(), buttons().sizeButtonDisplay.Get(),
            buttons().speedButtonDisplay.Get()};
  }

  // Declared before the session so that it is destroyed after it: the session ends while its data
  // directory still exists.
  TempDir dir;
  std::unique_ptr<app::GameSession> session;
};

TEST(UpgradeScenes, EachLevelShowsTheThreeButtonsBeforePlayOnly) {
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE(scene);
    // 1000 coins are expected to cover the first price of every item, so each button should show
    // its active face and not the disabled twin.
    ShippedLevel level(scene, 1000, 1);
    ASSERT_TRUE(level.session);
    std::vector<UpgradeButtonDisplay*> shown = level.displays();
    for (int state = 0; state < 3; ++state) {
      UpgradeButtonDisplay* b = shown[state];
      ASSERT_TRUE(b);
      EXPECT_EQ(b->state, state);
      PurchasableSO* item = b->purchasableSo.Get();
      ASSERT_TRUE(item);
      EXPECT_TRUE(b->gameObject().activeInHierarchy());
      EXPECT_TRUE(b->upgradeButton.Get()->gameObject().activeInHierarchy());
      EXPECT_FALSE(b->upgradeButtonDisabled.Get()->gameObject().activeSelf());
      // Labels count from one while levels and prices count from zero: level 0 reads LVL.1 and
      // costs the price at index 0.
      EXPECT_EQ(b->levelText.Get()->text, item->itemName + " LVL.1");
      EXPECT_EQ(b->priceText.Get()->text, std::to_string(item->pricesToUpgradeByLevel[0]));
      // Reachable by a tap at its centre.
      auto box = platform::UiSystem::Instance().BoxOf(b->upgradeButton.Get()->gameObject());
      ASSERT_TRUE(box);
      // Asks which handler would get a pointer at that spot, so a button covered by another
      // handler fails here even though it is active.
      EXPECT_EQ(platform::UiSystem::Instance().HandlerAt(box->Centre()), b->upgradeButton.Get());
    }
    EXPECT_EQ(shown[0]->purchasableSo.Get()->itemName, "Time");
    EXPECT_EQ(shown[1]->purchasableSo.Get()->itemName, "Size");
    // Play takes the buttons off the screen.
    game::CanvasManager::instance.Get()->StartTheGame();
    level.Frames(1);
    for (UpgradeButtonDisplay* b : shown) EXPECT_FALSE(b->gameObject().activeInHierarchy());
  }
}

TEST(UpgradeScenes, ANewPlayerSeesNoButtonsAndAPlayerWithoutMoneySeesTheTwins) {
  {
    ShippedLevel level(1, 1000, 0);
    ASSERT_TRUE(level.session);
    for (UpgradeButtonDisplay* b : level.displays()) {
      EXPECT_FALSE(b->gameObject().activeInHierarchy());
    }
  }
  // With no coins but a first game played, the buttons stay on screen and only the face changes to
  // the disabled twin.
  ShippedLevel level(1, 0, 1);
  ASSERT_TRUE(level.session);
  for (UpgradeButtonDisplay* b : level.displays()) {
    EXPECT_FALSE(b->upgradeButton.Get()->gameObject().activeSelf());
    EXPECT_TRUE(b->upgradeButtonDisabled.Get()->gameObject().activeInHierarchy());
  }
}

// The purchase goes through the pointer, and a second tap during the pop buys the next level.
TEST(UpgradeScenes, TapsOnTheTimeButtonBuyAndLengthenTheCountdown) {
  // The callback holds this by reference because the button's centre is known only once the scene
  // is loaded. It already runs during the constructor's frame, but nothing is pressed before frame
  // 3.
  glm::vec2 at{0.0f};
  int frame = 0;
  // Presses fall on frames 3 and 9, each released one frame later.
  std::vector<int> downs{3, 9};
  ShippedLevel level(1, 1000, 1, [&](platform::InputState& input) {
    ++frame;
    for (int d : downs) {
      if (frame == d) input.PointerDown(at);
      if (frame == d + 1) input.PointerUp(at);
    }
  });
  ASSERT_TRUE(level.session);
  UpgradeButtonDisplay* time = level.displays()[0];
  PurchasableSO* item = time->purchasableSo.Get();
  auto box = platform::UiSystem::Instance().BoxOf(time->upgradeButton.Get()->gameObject());
  ASSERT_TRUE(box);
  at = box->Centre();
  game::Timer* timer = game::GameManager::instance.Get()->timer.Get();
  // The duration at level 0 already includes that level's value, so it is taken off to get the
  // bare level time. Each level's value replaces the one before: with a base of 30 and values 0,
  // 5, 10, level 2 gives 40, not 45.
  const float base = timer->remainingDuration() - item->valuesByLevel[0];
  // Together with the constructor's frame this makes 13, enough to pass the second release on
  // frame 10.
  level.Frames(12);
  EXPECT_EQ(Prefs::GetInt(item->itemName + "level"), 2);
  EXPECT_EQ(Prefs::GetInt(keys::kMoney),
            1000 - item->pricesToUpgradeByLevel[0] - item->pricesToUpgradeByLevel[1]);
  EXPECT_FLOAT_EQ(timer->remainingDuration(), base + item->valuesByLevel[2]);
  EXPECT_EQ(time->levelText.Get()->text, "Time LVL.3");
}

// The bot buys the cheapest upgrade it can afford until none is left; "none" buys nothing.
TEST(UpgradeBot, BuysTheCheapestAffordableUntilNoneIsLeft) {
  struct Case {
    app::UpgradePolicy policy;
    int time, size, power, left;
  };
  // Prices set for the test: time 30; size 10, 20; power 10, 15. From 40: size 10 (before power
  // on the tie), power 10, power 15, then nothing under 5.
  for (const Case& c : {Case{app::UpgradePolicy::Cheapest, 0, 1, 2, 5},
                        Case{app::UpgradePolicy::None, 0, 0, 0, 40}}) {
    std::vector<app::AutoplayLevelReport> reports;
    app::AutoplayBot bot([&](const app::AutoplayLevelReport& r) { reports.push_back(r); },
                         c.policy);
    // Declared after the bot and the reports, so the session that feeds the bot is gone before
    // either of them.
    ShippedLevel level(1, 40, 1, [&](platform::InputState& input) { bot.Feed(input); });
    ASSERT_TRUE(level.session);
    std::vector<UpgradeButtonDisplay*> shown = level.displays();
    // The shipped records are shared by the whole run; put them back afterwards.
    std::vector<std::vector<int>> prices{{30, 60, 0}, {10, 20, 0}, {10, 15, 0}};
    std::vector<std::vector<int>> saved;
    for (int i = 0; i < 3; ++i) {
      PurchasableSO* item = shown[i]->purchasableSo.Get();
      saved.push_back(item->pricesToUpgradeByLevel);
      // The last entry is a filler for the top level, from which nothing more can be bought.
      item->pricesToUpgradeByLevel = prices[i];
    }
    // The prices were changed directly in the records, so the buttons have to be refreshed by hand
    // to show and offer the new ones.
    level.buttons().UpdateButtons();
    // Caps the wait at about 600 frames, so a bot that never starts play fails the next check
    // instead of hanging the run.
    int guard = 0;
    while (bot.stage() != app::AutoplayBot::Stage::Playing && ++guard < 600) level.Frames(1);
    // EXPECT rather than ASSERT from here on: an early return would skip putting the shared prices
    // back.
    EXPECT_EQ(bot.stage(), app::AutoplayBot::Stage::Playing);
    app::UpgradeLevels in = app::LevelsInForce(*game::GameManager::instance.Get());
    EXPECT_EQ(in.time, c.time);
    EXPECT_EQ(in.size, c.size);
    EXPECT_EQ(in.power, c.power);
    // Cheapest leaves 40 - 10 - 10 - 15 = 5. With 30 left, time at 30 loses to power at 10; with
    // 20 left, size at 20 loses to power at 15.
    EXPECT_EQ(Prefs::GetInt(keys::kMoney), c.left);
    for (int i = 0; i < 3; ++i) shown[i]->purchasableSo.Get()->pricesToUpgradeByLevel = saved[i];
  }
}

TEST(UpgradeBot, CommandLineNamesThePolicy) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
    // No value means the option was not given, which differs from an explicit none. Rows that
    // expect an error never compare it.
    std::optional<app::UpgradePolicy> policy;
  };
  for (const Case& c : std::vector<Case>{
           {{"--autoplay"}, "", std::nullopt},
           {{"--autoplay", "--bot-upgrades", "none"}, "", app::UpgradePolicy::None},
           {{"--autoplay", "--bot-upgrades", "cheapest"}, "", app::UpgradePolicy::Cheapest},
           {{"--autoplay", "--bot-upgrades", "all"}, "'all' is not none or cheapest", {}},
           {{"--autoplay", "--bot-upgrades"}, "needs a policy", {}},
           {{"--bot-upgrades", "none"}, "needs --autoplay", {}}}) {
    app::ParseResult r = app::ParseCommandLine(c.args);
    if (c.error.empty()) {
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(r.options.botUpgrades, c.policy);
    } else {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
  }
}

// What a newcomer checks with the program: --prefs after buying, and after a win.
TEST(UpgradeProgram, PrefsShowTheBoughtLevelAndTheWinClearsEveryLevel) {
  TempDir dir;
  const std::string garden = std::to_string(testing_support::BuildIndexOf("garden"));
  // Every call starts the program anew on the same data directory, so each run reads what the
  // earlier ones saved.
  auto run = [&](const std::string& args) {
    return testing_support::RunProgram(args + " --data-dir " + dir.path + "/data", dir.path);
  };
  auto script = [&](const std::string& name, const std::string& lines) {
    std::string path = dir.path + "/" + name;
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before its path is used.
    std::ofstream(path) << lines;
    return path;
  };
  // A first game played, 100 coins.
  ASSERT_EQ(run("--headless --scene " + garden + " --seconds 0.5 --input " +
                script("prep.jsonl",
                       "{\"t\": 0.1, \"key\": \"T\"}\n"
                       "{\"t\": 0.1, \"key\": \"M\", \"frames\": 10}\n"))
                .code,
            0);
  ASSERT_EQ(run("--headless --scene " + garden + " --seconds 1 --input " +
                script("buy.jsonl",
                       // The upgrade tutorial opens one button after the other.
                       "{\"t\": 0.3, \"tap\": \"TimeUpgradeButton\"}\n"
                       "{\"t\": 0.45, \"tap\": \"SizeUpgradeButton\"}\n"
                       "{\"t\": 0.6, \"tap\": \"PowerUpgradeButton\"}\n"))
                .code,
            0);
  std::string prefs = run("--prefs").out;
  // A line of the listing is key, type and value with tabs between. Matching the newline too keeps
  // a 1 from also accepting 10.
  EXPECT_NE(prefs.find("Timelevel\tint\t1\n"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("Powerlevel\tint\t1\n"), std::string::npos) << prefs;
  std::smatch m;
  // The match points into prefs, so it must be read before prefs is assigned again below. ASSERT,
  // because std::stoi throws on an unmatched group.
  ASSERT_TRUE(std::regex_search(prefs, m, std::regex("money\tint\t(\\d+)")));
  EXPECT_LT(std::stoi(m[1]), 100);

  ASSERT_EQ(run("--headless --scene " + garden + " --seconds 0.5 --input " +
                script("win.jsonl", "{\"t\": 0.2, \"key\": \"K\"}\n"))
                .code,
            0);
  prefs = run("--prefs").out;
  for (const char* key : {"Timelevel", "Sizelevel", "Powerlevel"}) {
    // The win has to leave each key stored as 0; a key missing from the listing would fail.
    EXPECT_NE(prefs.find(std::string(key) + "\tint\t0\n"), std::string::npos) << prefs;
  }
}

}  // namespace
