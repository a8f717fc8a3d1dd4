// The score panel's tint and "<name> - <count>" label.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/ui.h"
#include "ui/score_panel_display.h"

namespace {

using game::ScorePanelDisplay;
using platform::Colour;

// Each test gets a new fixture, so a tint or label left by one can't reach the next. The scene
// owns the objects behind these pointers.
struct ScorePanelTest : ::testing::Test {
  platform::Scene scene{"panel"};
  ScorePanelDisplay* panel = nullptr;
  platform::Image* a = nullptr;
  platform::Image* b = nullptr;
  platform::Image* untouched = nullptr;

  void SetUp() override {
    auto& root = scene.CreateGameObject("panel");
    panel = &root.AddComponent<ScorePanelDisplay>();
    a = &scene.CreateGameObject("a", &root.transform()).AddComponent<platform::Image>();
    b = &scene.CreateGameObject("b", &root.transform()).AddComponent<platform::Image>();
    // Sits on the panel's own object but isn't listed, so it shows that the tint follows the list
    // and not the hierarchy.
    untouched = &root.AddComponent<platform::Image>();
    // Set has to pass over the null entry and still reach b behind it.
    panel->images = {a, nullptr, b};
    panel->countText = &scene.CreateGameObject("count").AddComponent<platform::Text>();
  }
  std::string Label() { return panel->countText->text; }
};

TEST_F(ScorePanelTest, SetTintsTheListedImagesAndNamesTheCount) {
  Colour red(1, 0, 0, 1);
  panel->Set(red, "Ann");
  panel->SetCount(12);
  EXPECT_EQ(a->color, red);
  EXPECT_EQ(b->color, red);
  EXPECT_EQ(untouched->color, Colour::White());
  EXPECT_EQ(Label(), "Ann - 12");
}

TEST_F(ScorePanelTest, CountLabels) {
  struct Case {
    const char* name;  // null: no Set before the count
    int count;
    const char* label;
  };
  for (Case c : {Case{"Bo", -3, "Bo - -3"},
                 {nullptr, 7, " - 7"},
                 {"Cy", 0, "Cy - 0"},
                 {"Di", 1000000, "Di - 1000000"}}) {
    // A fresh panel for each case keeps an earlier name out of the null one, whose label must
    // start with an empty name. The Text is shared, so Label() reads what this panel wrote last.
    ScorePanelDisplay& p = scene.CreateGameObject("p").AddComponent<ScorePanelDisplay>();
    p.countText = panel->countText;
    if (c.name) p.Set(Colour::Black(), c.name);
    p.SetCount(c.count);
    EXPECT_EQ(Label(), c.label);
  }
}

}  // namespace
