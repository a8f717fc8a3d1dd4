// Feedback at the hole on the shipped levels: a pickup's power text over the hole in its type's
// colour, the warning when the hole meets an insect too big for it, and the size-up's cheer (a
// ring and confetti at the hole, a short camera shake, the headline, then the icon of the type
// the hole can take from now on).

#include <gtest/gtest.h>

#include <string>

#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "hole/on_change_position.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"
#include "ui/canvas_manager.h"
#include "ui/confetti_burst.h"
#include "ui/pool_object.h"
#include "ui/power_increase_ui.h"
#include "ui/size_up_celebration.h"

namespace {

using game::CanvasManager;
using game::InsectDisplay;

constexpr double kFrame = platform::Time::kHeadlessFrameTime;

struct Level {
  testing_support::TempDir dir;
  std::unique_ptr<app::GameSession> session;
  game::GameManager* manager = nullptr;
  game::Player* hole = nullptr;

  explicit Level(int scene) {
    session = testing_support::StartLevelSession(scene, dir.path, {}, {}, /*headless=*/false);
    if (!session) return;
    Frames(5);
    CanvasManager::instance->StartTheGame();
    Frames(2);
    manager = game::GameManager::instance.Get();
    hole = manager ? manager->player.Get() : nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->Frame(kFrame);
  }
  // The first insect of the level whose type unlocks at `level`.
  InsectDisplay* InsectOfLevel(int level) {
    for (const auto& pickable : game::LevelDisplay::instance->pickableObjects()) {
      InsectDisplay* insect = pickable ? pickable->GetComponent<InsectDisplay>() : nullptr;
      if (insect && insect->insectSo && insect->insectSo->levelToUnlock == level) return insect;
    }
    return nullptr;
  }
};

glm::vec2 OnScreen(glm::vec3 world) {
  return glm::vec2(platform::Camera::main()->WorldToViewportPoint(world)) *
         platform::UiSystem::Instance().screenCanvasSize();
}

TEST(HudFeedback, APickupShowsItsPowerOverTheHoleInItsTypesColour) {
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE(scene);
    Level l(scene);
    ASSERT_TRUE(l.hole);
    InsectDisplay* ant = l.InsectOfLevel(0);
    ASSERT_TRUE(ant);
    ant->isActive = true;
    l.hole->PickUp(*ant);
    game::PowerIncreaseUi* shown = nullptr;
    for (auto& copy : l.manager->powerOnUiPool->spawnedPool) {
      if (copy && copy->activeSelf()) shown = copy->GetComponent<game::PowerIncreaseUi>();
    }
    ASSERT_TRUE(shown);
    const glm::vec2 hole = OnScreen(l.hole->transform().position() + glm::vec3(0, 1, 0));
    const glm::vec3 at = shown->transform().position();
    EXPECT_NEAR(at.x, hole.x, 1.0f);
    EXPECT_NEAR(at.y, hole.y + game::PowerIncreaseUi::kLift, 1.0f);
    EXPECT_EQ(shown->powerText->text.substr(0, 1), "+");
    EXPECT_EQ(shown->powerText->color, ant->insectSo->color);
    EXPECT_GT(ant->insectSo->color.a, 0.0f) << "the shipped types carry a colour";
    // It rises about 80 units and goes.
    l.Frames(31);
    EXPECT_NEAR(shown->transform().position().y, at.y + game::PowerIncreaseUi::kRise, 1.0f);
    l.Frames(20);
    EXPECT_FALSE(shown->gameObject().activeSelf());
  }
}

TEST(HudFeedback, TouchingAnInsectTooBigForTheHoleSaysGrowBiggerFirst) {
  Level l(1);
  ASSERT_TRUE(l.hole);
  CanvasManager& canvas = *CanvasManager::instance.Get();
  platform::GameObject* warning = canvas.notEnoughSizeText.Get();
  ASSERT_TRUE(warning);
  platform::Text* caption = warning->GetComponentInChildren<platform::Text>(true);
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text, "GROW BIGGER FIRST!");
  EXPECT_EQ(warning->transform().localScale(), glm::vec3(0.0f));
  InsectDisplay* big = l.InsectOfLevel(1);
  ASSERT_TRUE(big);
  ASSERT_FALSE(big->isActive);
  platform::Collider* body = big->gameObject().GetComponentInChildren<platform::Collider>();
  ASSERT_TRUE(body);
  // The cutter's trigger meets the insect, as when the hole slides under it.
  l.hole->onChangePosition->OnTriggerEnter(*body);
  l.Frames(20);
  EXPECT_GT(warning->transform().localScale().x, 0.5f);
  // Rubbing along it does not restart the warning every frame; it ends and can come again.
  l.hole->onChangePosition->OnTriggerEnter(*body);
  l.Frames(75);
  EXPECT_EQ(warning->transform().localScale(), glm::vec3(0.0f));
  l.hole->onChangePosition->OnTriggerEnter(*body);
  l.Frames(20);
  EXPECT_GT(warning->transform().localScale().x, 0.5f);
  // An insect the hole can take says nothing.
  l.Frames(60);
  InsectDisplay* small = l.InsectOfLevel(0);
  ASSERT_TRUE(small);
  small->isActive = true;
  l.hole->onChangePosition->OnTriggerEnter(
      *small->gameObject().GetComponentInChildren<platform::Collider>());
  l.Frames(20);
  EXPECT_EQ(warning->transform().localScale(), glm::vec3(0.0f));
}

TEST(HudFeedback, ASizeUpIsCheeredWithARingConfettiAShakeTheHeadlineAndTheNewType) {
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE(scene);
    Level l(scene);
    ASSERT_TRUE(l.hole);
    CanvasManager& canvas = *CanvasManager::instance.Get();
    game::SizeUpCelebration* cheer = canvas.sizeUpCelebration.Get();
    ASSERT_TRUE(cheer);
    platform::Transform& camera = platform::Camera::main()->transform();
    const glm::quat rest = camera.localRotation();
    // The debug step up: the level's next type becomes swallowable.
    game::InsectSO* next = game::SizeUpCelebration::NewlySwallowable(1);
    ASSERT_TRUE(next);
    // Where the hole shows before the shake moves the view.
    const glm::vec2 hole = OnScreen(l.hole->transform().position());
    l.hole->currentUpgradeIndex = 1;
    l.hole->SizeUp(false, true);
    l.Frames(3);
    ASSERT_TRUE(cheer->ring);
    EXPECT_TRUE(cheer->ring->gameObject().activeSelf());
    EXPECT_NEAR(cheer->ring->transform().position().x, hole.x, 1.0f);
    EXPECT_TRUE(cheer->confetti->flying());
    EXPECT_NE(camera.localRotation(), rest) << "the camera shakes";
    EXPECT_TRUE(canvas.sizeUpText->gameObject().activeSelf());
    l.Frames(12);  // 0.25 s: the shake is over, the camera back where it was
    EXPECT_LT(glm::length(glm::eulerAngles(camera.localRotation()) - glm::eulerAngles(rest)),
              1e-3f);
    // After the headline, the badge with the new type's icon.
    l.Frames(42);
    EXPECT_FALSE(canvas.sizeUpText->gameObject().activeSelf());
    ASSERT_TRUE(cheer->unlockBadge);
    EXPECT_TRUE(cheer->unlockBadge->activeSelf());
    EXPECT_EQ(cheer->unlockIcon->sprite, next->sprite);
    l.Frames(90);
    EXPECT_FALSE(cheer->unlockBadge->activeSelf());
    EXPECT_FALSE(cheer->ring->gameObject().activeSelf());
    EXPECT_FALSE(cheer->confetti->flying());
  }
}

}  // namespace
