// The fire buttons and the hole as launcher on the phase-two stage: the grid LoadButtons builds,
// a held button's shots and reloads, which insect leaves the hole, and when the hole's fail check
// starts (after the last fireable shot, or at once when phase two begins with nothing to fire).

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "tests/support/phase_two_stage.h"

namespace {

using game::InsectDisplay;
using game::InsectSO;
using phase_two_stage::Stage;

struct ButtonView {
  bool active;
  const InsectSO* type;
  std::string count;
  std::string sprite;
};

ButtonView View(game::InteractButtonDisplay& b) {
  return {b.gameObject().activeSelf(), b.insectSo.Get(), b.countText->text, b.image->sprite};
}

TEST(FireButtonsTest, LoadButtonsGivesEachTypeWithInsectsAButtonAndShapesTheGrid) {
  struct Case {
    const char* name;
    int types;  // 0: the stage's five game types
    std::vector<int> counts;
    int buttons;
    int constraint;
  };
  const std::vector<Case> cases{
      // The first type has none: the next type with insects takes the first button. The last
      // type (ladybug) never gets one.
      {"game types", 0, {0, 2, 0, 1, 4}, 2, 1},
      {"seven types shown", 8, {1, 1, 1, 1, 1, 1, 1, 5}, 7, 2},
      {"eight types shown", 9, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 8, 3},
      {"six types shown", 8, {3, 0, 1, 1, 1, 1, 1, 0}, 6, 2},
      {"none", 0, {0, 0, 0, 0, 3}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    std::vector<std::unique_ptr<InsectSO>> made;
    auto& list = stage.manager().insectTypes;
    if (c.types > 0) {
      list.clear();
      for (int i = 0; i < c.types; ++i) {
        made.push_back(std::make_unique<InsectSO>());
        made.back()->sprite = "plain" + std::to_string(i);
        made.back()->outlineSprite = "outline" + std::to_string(i);
        list.emplace_back(made.back().get());
      }
    }
    for (size_t i = 0; i < list.size(); ++i) list[i]->collectedCount = c.counts[i];
    stage.buttons().LoadButtons();

    EXPECT_TRUE(stage.buttons().gameObject().activeSelf());
    std::vector<InsectSO*> shown;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      if (c.counts[i] > 0) shown.push_back(list[i].Get());
    }
    ASSERT_EQ(static_cast<int>(shown.size()), c.buttons);
    for (int b = 0; b < 8; ++b) {
      const ButtonView v = View(stage.button(b));
      EXPECT_EQ(v.active, b < c.buttons) << b;
      if (b >= c.buttons) continue;
      EXPECT_EQ(v.type, shown[b]);
      EXPECT_EQ(v.count, std::to_string(shown[b]->collectedCount));
      // The stage asks for the outlined sprites.
      EXPECT_EQ(v.sprite, shown[b]->outlineSprite);
    }
    auto& grid = *stage.buttons().gridLayoutGroup.Get();
    EXPECT_EQ(grid.constraintCount, c.constraint);
    const float cell = 100.0f + 10.0f * c.buttons;
    EXPECT_EQ(grid.cellSize, glm::vec2(cell, cell));
  }
}

// Three ants in the hole and the ant button held from the start.
TEST(FireButtonsTest, AHeldButtonFiresOneInsectPerReloadUntilItsTypeRunsOut) {
  Stage stage;
  for (const char* name : {"ant0", "ant1", "ant2"}) stage.Collect(stage.insect(name));
  stage.ToSecondPhase();
  stage.Frames(1);
  game::InteractButtonDisplay& button = stage.button(0);
  ASSERT_EQ(button.insectSo.Get(), &stage.type(0));
  EXPECT_EQ(button.countText->text, "3");
  // The finger goes down on the button as the scene wires it.
  button.GetComponent<platform::Button>()->onPointerDown.Raise();
  EXPECT_TRUE(button.isFiring);

  std::vector<int> shotFrames;
  std::vector<std::string> labels;
  size_t inHole = stage.hole().pickedUpInsectTypes.size();
  float lowestFill = 1.0f;
  for (int f = 1; f <= 180; ++f) {
    stage.Frames(1);
    lowestFill = std::min(lowestFill, button.image->fillAmount);
    if (stage.hole().pickedUpInsectTypes.size() != inHole) {
      inHole = stage.hole().pickedUpInsectTypes.size();
      shotFrames.push_back(f);
      labels.push_back(button.countText->text);
    }
  }
  ASSERT_EQ(shotFrames.size(), 3u);
  EXPECT_EQ(labels, (std::vector<std::string>{"2", "1", "0"}));
  // fireRate 0.25 s plus the frame the loop waits after the reload.
  const int spacing = shotFrames[1] - shotFrames[0];
  EXPECT_EQ(shotFrames[2] - shotFrames[1], spacing);
  EXPECT_GE(spacing, 16);
  EXPECT_LE(spacing, 17);
  EXPECT_LT(lowestFill, 0.2f);
  EXPECT_FLOAT_EQ(button.image->fillAmount, 1.0f);
  EXPECT_EQ(stage.type(0).collectedCount, 0);
  // The last shot emptied the hole: it stops and its fail check runs even though the button stays.
  EXPECT_FALSE(stage.hole().enabled());
  EXPECT_TRUE(button.gameObject().activeSelf());
  button.GetComponent<platform::Button>()->onPointerUp.Raise();
  EXPECT_FALSE(button.isFiring);
}

TEST(FireButtonsTest, APressThatBeginsDuringTheReloadFiresNothingUntilPressedAgain) {
  Stage stage;
  for (const char* name : {"ant0", "ant1", "ant2"}) stage.Collect(stage.insect(name));
  stage.ToSecondPhase();
  stage.Frames(1);
  game::InteractButtonDisplay& button = stage.button(0);
  auto shots = [&] { return 3 - static_cast<int>(stage.hole().pickedUpInsectTypes.size()); };
  button.OnPress();
  // The button's loop finds its type at its next poll.
  ASSERT_GT(stage.FramesUntil([&] { return shots() == 1; }, 10), 0);
  button.OnPressEnd();
  stage.Frames(3);
  ASSERT_TRUE(button.isReloading);
  button.OnPress();
  EXPECT_FALSE(button.isFiring);
  // Held well past the reload.
  stage.Seconds(1.0);
  EXPECT_EQ(shots(), 1);
  button.OnPressEnd();
  button.OnPress();
  stage.Frames(2);
  EXPECT_EQ(shots(), 2);
}

TEST(FireButtonsTest, TheEarliestCollectedInsectOfTheTypeLeavesFirst) {
  Stage stage;
  InsectDisplay& later = stage.insect("ant0");
  InsectDisplay& earlier = stage.insect("ant3");
  stage.Collect(stage.insect("bee0"));
  stage.Collect(earlier);
  stage.Collect(later);
  stage.ToSecondPhase();
  stage.Frames(15);
  stage.hole().Fire(&stage.type(0));
  EXPECT_EQ(earlier.transform().parent(), nullptr);
  EXPECT_TRUE(earlier.gameObject().activeInHierarchy());
  EXPECT_FALSE(later.gameObject().activeInHierarchy());
  ASSERT_EQ(stage.hole().pickedUpInsectTypes.size(), 2u);
  EXPECT_EQ(stage.hole().pickedUpInsectTypes[0].Get(), &stage.insect("bee0"));
  EXPECT_EQ(stage.hole().pickedUpInsectTypes[1].Get(), &later);
  EXPECT_EQ(stage.type(0).collectedCount, 1);
  EXPECT_TRUE(stage.hole().enabled());
}

// Insects of the last type of the game manager's list (the ladybug here) never leave the hole.
TEST(FailCheckTest, StartsOnceNothingFireableIsLeftAndLosesAfterItsWait) {
  struct Case {
    const char* name;
    std::vector<const char*> collected;
    // Type index fired once after the phase change, or -1.
    int fire;
    bool fails;
  };
  const std::vector<Case> cases{
      {"nothing collected", {}, -1, true},
      {"only the last type", {"ladybug0"}, -1, true},
      {"the last fireable insect fired", {"ladybug0", "ant0"}, 0, true},
      {"a fireable insect still held", {"ant0", "ant1"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    for (const char* name : c.collected) stage.Collect(stage.insect(name));
    stage.ToSecondPhase();
    if (c.fire >= 0) stage.hole().Fire(&stage.type(c.fire));
    EXPECT_EQ(stage.hole().enabled(), !c.fails);
    stage.Seconds(3.7);
    EXPECT_FALSE(stage.log.Contains("LevelCompleted:False"));
    stage.Seconds(0.2);
    EXPECT_EQ(stage.log.Contains("LevelCompleted:False"), c.fails);
    if (!c.collected.empty() && std::string(c.collected[0]) == "ladybug0") {
      EXPECT_EQ(stage.hole().pickedUpInsectTypes.size(), 1u);
      EXPECT_FALSE(stage.button(0).gameObject().activeSelf() && c.fire < 0);
    }
  }
}

}  // namespace
