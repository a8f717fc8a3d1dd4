#pragma once
// The phase-two stage of tests/fixtures/phase_two, with the game's own assets and templates,
// run by the program's game session frame by frame: the game manager, the level, the hole, the
// food of ten pieces, the end area, the HUD's health bar and fire buttons, and the game's insects.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "phase_two/end_area.h"
#include "phase_two/food_piece.h"
#include "phase_two/interact_button_display.h"
#include "phase_two/interact_buttons_group_display.h"
#include "phase_two/target_food.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"
#include "ui/canvas_manager.h"

namespace phase_two_stage {

class Stage {
 public:
  Stage() {
    session_ = testing_support::StartLevelSession(
        1, dir_.path + "/data", testing_support::FixtureContent("phase_two", dir_.path));
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) session_->Frame(platform::Time::kHeadlessFrameTime);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Runs frames until `done` holds, at most `limit`; the frames it took, or -1.
  template <class Fn>
  int FramesUntil(Fn done, int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (done()) return i;
    }
    return -1;
  }

  platform::Scene& scene() { return *platform::SceneManager::Instance().activeScene(); }
  template <class T>
  T& Get(const std::string& objectName) {
    platform::GameObject* o = nullptr;
    for (platform::GameObject* candidate : scene().AllObjects()) {
      if (candidate->name() == objectName) o = candidate;
    }
    EXPECT_NE(o, nullptr) << objectName;
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << objectName;
    return *c;
  }

  game::GameManager& manager() { return *game::GameManager::instance.Get(); }
  game::LevelDisplay& level() { return *game::LevelDisplay::instance.Get(); }
  game::Player& hole() { return *manager().player.Get(); }
  game::TargetFood& food() { return *level().target.Get(); }
  game::EndArea& endArea() { return *level().endArea.Get(); }
  game::InteractButtonsGroupDisplay& buttons() {
    return *level().interactButtonsGroupDisplay.Get();
  }
  game::InteractButtonDisplay& button(int i) { return *buttons().fireButtons[i].Get(); }
  game::InsectSO& type(int i) { return *manager().insectTypes[i].Get(); }
  game::FoodPiece& piece(int i) { return *food().pieces[i].Get(); }

  // The scene's insects by name: "ant0".."ant3", "bee0", "bee1", "ladybug0".
  game::InsectDisplay& insect(const std::string& name) { return Get<game::InsectDisplay>(name); }

  // Drops an insect into the hole as a pickup would.
  void Collect(game::InsectDisplay& insect) {
    insect.isActive = true;
    hole().PickUp(insect);
  }
  // A fresh ant from the game's template, standing at `position` at the scene's root.
  game::InsectDisplay& NewAnt(glm::vec3 position) {
    platform::GameObject* original = session_->content()->Template("insects/ant");
    EXPECT_NE(original, nullptr);
    platform::GameObject& ant = scene().Instantiate(*original);
    ant.transform().SetPosition(position);
    return *ant.GetComponent<game::InsectDisplay>();
  }

  void ToSecondPhase() { level().ToSecondPhase(); }

  platform::LogCapture log;

 private:
  testing_support::TempDir dir_;
  std::unique_ptr<app::GameSession> session_;
};

}  // namespace phase_two_stage
