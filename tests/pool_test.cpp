// The object pool and the floating power text: copies made up front under the HUD's parent,
// growth only when every copy is shown, ResetAll, the live list, and a power text's label,
// place over the hole, colour and pop / rise / vanish sequence that hands the copy back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/spine/level_fixture.h"
#include "ui/pool_object.h"
#include "ui/power_increase_ui.h"

namespace {

using game::PoolObject;
using game::PowerIncreaseUi;
using platform::GameObject;
using spine_fixture::Session;
using spine_fixture::TempDir;

// A power-text template as content makes one: inactive, in the dormant template scene.
GameObject& PowerTextTemplate() {
  static GameObject* original = [] {
    platform::Scene& templates = platform::SceneManager::Instance().templates();
    GameObject& t = templates.CreateGameObject("Power Text");
    t.SetActive(false);
    // The label on a child, as the shipped template has it.
    auto& text = templates.CreateGameObject("Label", &t.transform()).AddComponent<platform::Text>();
    t.AddComponent<PowerIncreaseUi>().powerText = &text;
    return &t;
  }();
  return *original;
}

struct PoolTest : ::testing::Test {
  TempDir dir;
  PoolObject pool;

  // The fixture's level, with the game manager building `pool` under the HUD's text parent.
  std::unique_ptr<Session> Start(int count) {
    pool.poolObject = platform::TemplateRef(&PowerTextTemplate(), "ui/power_text");
    pool.count = count;
    PoolObject* p = &pool;
    std::vector<platform::SceneEntry> build{
        spine_fixture::Boot(),
        {"level", [p](platform::Scene& s) {
           spine_fixture::BuildLevel(s, {});
           auto& texts = s.CreateGameObject("powerTexts", &s.Find("hud")->transform());
           texts.transform().SetLocalPosition({0, 100, 0});
           s.Find("hud")->GetComponent<game::CanvasManager>()->onUiObjectParent =
               &texts.AddComponent<platform::RectTransform>();
           s.Find("gameManager")->GetComponent<game::GameManager>()->powerOnUiPool = p;
         }}};
    auto session = std::make_unique<Session>(std::move(build), 1, dir.path);
    session->Frames(1);
    return session;
  }
  GameObject& parent() { return *pool.pooledParent(); }
  // What a pickup does: take a copy, activate it, show the power.
  GameObject& Show(float power, glm::vec3 at = {4, 1, 9}) {
    GameObject* copy = pool.GetNonActive();
    EXPECT_TRUE(copy);
    copy->SetActive(true);
    copy->GetComponent<PowerIncreaseUi>()->SetPowerText(at, power);
    return *copy;
  }
  static std::string Label(GameObject& copy) {
    return copy.GetComponent<PowerIncreaseUi>()->powerText->text;
  }
};

TEST_F(PoolTest, EnablingTheGameManagerParksCountCopiesUnderTheHudParent) {
  auto s = Start(3);
  ASSERT_EQ(pool.spawnedPool.size(), 3u);
  EXPECT_EQ(parent().name(), "powerTexts");
  for (auto& copy : pool.spawnedPool) {
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().parent(), &parent().transform());
    // Placed before it was hung under the parent, keeping its world position.
    EXPECT_EQ(copy->transform().position(), glm::vec3(0, -5, 0));
    EXPECT_NE(copy.Get(), &PowerTextTemplate());
  }
  // Every fill starts a new list.
  pool.SpawnPool(&parent().transform());
  EXPECT_EQ(pool.spawnedPool.size(), 3u);
}

TEST_F(PoolTest, GrowsByOneOnlyWhenEveryCopyIsShown) {
  for (int count : {0, 2}) {
    SCOPED_TRACE(count);
    auto s = Start(count);
    auto& live = pool.GetAllSpawned();
    std::vector<GameObject*> handed;
    for (int i = 0; i < count; ++i) {
      handed.push_back(pool.GetNonActive());
      // Not taken until activated: the same free copy comes back.
      EXPECT_EQ(pool.GetNonActive(), handed.back());
      handed.back()->SetActive(true);
      EXPECT_EQ(handed.back(), pool.spawnedPool[i].Get());
    }
    EXPECT_EQ(live.size(), size_t(count));
    GameObject* grown = pool.GetNonActive();
    ASSERT_TRUE(grown);
    EXPECT_FALSE(grown->activeSelf());
    EXPECT_EQ(grown->transform().parent(), &parent().transform());
    EXPECT_EQ(grown->transform().position(), glm::vec3(0, -50, 0));
    // The list handed out earlier is the live one.
    ASSERT_EQ(live.size(), size_t(count) + 1);
    EXPECT_EQ(live.back().Get(), grown);
    EXPECT_EQ(&live, &pool.spawnedPool);
    // A copy handed back is free again and is found before the newer ones.
    if (count > 0) {
      handed[0]->SetActive(false);
      EXPECT_EQ(pool.GetNonActive(), handed[0]);
    }
  }
}

TEST_F(PoolTest, FreeMeansInactiveInTheSceneAndGoneCopiesAreSkipped) {
  auto s = Start(2);
  // An inactive parent makes every copy count as free: the first comes back every time.
  parent().SetActive(false);
  GameObject* first = pool.GetNonActive();
  first->SetActive(true);
  EXPECT_EQ(pool.GetNonActive(), first);
  EXPECT_EQ(pool.spawnedPool.size(), 2u);
  parent().SetActive(true);
  // A copy destroyed with its scene stays in the list until the next fill, and is never handed
  // out.
  s->scene().Destroy(*pool.spawnedPool[1].Get());
  s->Frames(1);
  GameObject* next = pool.GetNonActive();
  EXPECT_NE(next, nullptr);
  EXPECT_EQ(pool.spawnedPool.size(), 3u);
  EXPECT_EQ(next, pool.spawnedPool[2].Get());
}

TEST_F(PoolTest, ResetAllParksEveryCopyAndSpawnPoolWithoutParentMakesItsOwn) {
  auto s = Start(3);
  Show(1);
  Show(2);
  pool.ResetAll();
  for (auto& copy : pool.spawnedPool) {
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().position(), glm::vec3(0, -50, 0));
  }
  pool.SpawnPool();
  GameObject* own = s->scene().Find("Power Text Pool");
  ASSERT_TRUE(own);
  EXPECT_EQ(pool.pooledParent(), own);
  ASSERT_EQ(pool.spawnedPool.size(), 3u);
  for (auto& copy : pool.spawnedPool) EXPECT_EQ(copy->transform().parent(), &own->transform());
}

TEST_F(PoolTest, PowerTextShowsPlusTwoDecimalsWithoutGrouping) {
  struct Case {
    float power;
    const char* label;
  };
  auto s = Start(1);
  for (Case c : {Case{3, "+3.00"},
                 {0.5f, "+0.50"},
                 {0, "+0.00"},
                 {250, "+250.00"},
                 {1234567, "+1234567.00"},
                 {1.005f, "+1.00"},
                 {2.25f, "+2.25"}}) {
    GameObject& copy = Show(c.power);
    EXPECT_EQ(Label(copy), c.label) << c.power;
    copy.SetActive(false);
  }
}

// Where the main camera shows a world point on the screen canvas.
glm::vec2 OnScreen(glm::vec3 world) {
  platform::Camera* camera = platform::Camera::main();
  EXPECT_TRUE(camera);
  if (!camera) return glm::vec2(0.0f);
  return glm::vec2(camera->WorldToViewportPoint(world)) *
         platform::UiSystem::Instance().screenCanvasSize();
}

TEST_F(PoolTest, PowerTextPopsRisesVanishesAndHandsItsCopyBack) {
  auto s = Start(2);
  // A point the camera has in view, in the middle of the screen.
  platform::Transform& camera = platform::Camera::main()->transform();
  const glm::vec3 hole = camera.position() + camera.forward() * 10.0f;
  GameObject& copy = Show(3, hole);
  platform::Transform& t = copy.transform();
  // Over the hole as the player sees it, a little above it.
  const glm::vec2 seen = OnScreen(hole);
  EXPECT_NEAR(t.position().x, seen.x, 1e-2f);
  EXPECT_NEAR(t.position().y, seen.y + PowerIncreaseUi::kLift, 1e-2f);
  EXPECT_EQ(t.localScale(), glm::vec3(0));
  float startY = t.position().y;
  const float rise = PowerIncreaseUi::kRise;

  s->Seconds(0.48);  // nearly risen, popped in
  EXPECT_GT(t.position().y, startY + rise - 5);
  EXPECT_NEAR(t.localScale().x, 1.0f, 0.05f);
  s->Seconds(0.04);  // 0.52 s: risen, shrinking
  EXPECT_NEAR(t.position().y, startY + rise, 1e-3f);
  EXPECT_LT(t.localScale().x, 1.0f);
  EXPECT_TRUE(copy.activeSelf());
  s->Seconds(0.23);  // 0.75 s: shrunk and handed back, left where it rose to
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_EQ(t.localScale(), glm::vec3(0));
  EXPECT_NEAR(t.position().y, startY + rise, 1e-3f);
  EXPECT_EQ(pool.GetNonActive(), &copy);

  // A second pickup while the first shows takes the other copy, and the first is handed back at
  // once rather than printed over.
  GameObject& first = Show(3, hole);
  s->Seconds(0.1);
  GameObject& second = Show(1, hole);
  EXPECT_NE(&second, &first);
  EXPECT_NEAR(second.transform().position().y, startY, 1e-2f);
  EXPECT_FALSE(first.activeSelf());
  EXPECT_TRUE(second.activeSelf());
  s->Seconds(0.4);
  EXPECT_NEAR(second.transform().localScale().x, 1.0f, 0.15f);
  EXPECT_EQ(pool.spawnedPool.size(), 2u);
}

TEST_F(PoolTest, PowerTextStaysWholeOnTheScreenInTheColourGiven) {
  auto s = Start(1);
  const glm::vec2 canvas = platform::UiSystem::Instance().screenCanvasSize();
  // A hole far off to either side: the text stays on the canvas, low enough to rise.
  platform::Transform& camera = platform::Camera::main()->transform();
  for (float side : {-400.0f, 400.0f}) {
    SCOPED_TRACE(side);
    GameObject* copy = pool.GetNonActive();
    ASSERT_TRUE(copy);
    copy->SetActive(true);
    const glm::vec3 at = camera.position() + camera.forward() * 10.0f + camera.right() * side;
    copy->GetComponent<PowerIncreaseUi>()->SetPowerText(at, 2.0f, platform::Colour(1, 0, 0, 1));
    const glm::vec3 p = copy->transform().position();
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, canvas.x);
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.y + PowerIncreaseUi::kRise, canvas.y);
    EXPECT_EQ(Label(*copy), "+2.00");
    EXPECT_EQ(copy->GetComponent<PowerIncreaseUi>()->powerText->color,
              platform::Colour(1, 0, 0, 1));
  }
  // A point behind the camera has no place on the screen: the text shows at its parent's middle.
  GameObject* behind = pool.GetNonActive();
  behind->SetActive(true);
  behind->GetComponent<PowerIncreaseUi>()->SetPowerText(camera.position() - camera.forward(), 1);
  EXPECT_EQ(glm::vec2(behind->transform().localPosition()), glm::vec2(0.0f));
}

TEST_F(PoolTest, ACopyTakenBackEarlyStartsItsShowAfresh) {
  auto s = Start(1);
  GameObject& copy = Show(3);
  float startY = copy.transform().position().y;
  s->Seconds(0.25);
  pool.ResetAll();
  ASSERT_EQ(&Show(5), &copy);
  EXPECT_EQ(Label(copy), "+5.00");
  EXPECT_EQ(copy.transform().localScale(), glm::vec3(0));
  // Only this show's rise moves it: the earlier show's tweens ended with the reset.
  s->Frames(2);
  EXPECT_LT(copy.transform().position().y, startY + 40);
  s->Seconds(0.57);
  EXPECT_NEAR(copy.transform().position().y, startY + PowerIncreaseUi::kRise, 1e-3f);
  s->Seconds(0.2);
  EXPECT_FALSE(copy.activeSelf());
}

}  // namespace
