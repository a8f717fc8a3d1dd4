/*
 * Takes one level from set-up through phase one into phase two. Enabling the component runs
 * SetLevel, which gathers the pickable insects, adds up their power and gives each target piece
 * its health from that total. Activate then starts play, and PickedUp measures progress against
 * the totals, so SetLevel has to come first. ToSecondPhase swaps the phase roots at once and
 * leaves moving the hole and the camera to the delayed SecondPhaseLoad sequence. The game manager,
 * timer and canvas are reached through their singleton slots, and a step is skipped when its
 * object is absent.
 */
#include "game_flow/level_display.h"

#include <string>

#include "game_flow/event_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/lighting_environment_so.h"
#include "game_flow/number_text.h"
#include "game_flow/timer.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "phase_two/end_area.h"
#include "phase_two/food_piece.h"
#include "phase_two/interact_buttons_group_display.h"
#include "phase_two/target_food.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/tween.h"
#include "ui/canvas_manager.h"
#include "ui/tutorial.h"

namespace game {

using platform::GameObject;
using platform::Log;

// Ties content names to members and sets their limits. RunTime marks the lists and tallies that
// play fills in, as opposed to the values a designer sets.
void LevelDisplay::Fields(platform::FieldList<LevelDisplay>& f) {
  f.Add("levelDurationInSecond", &LevelDisplay::levelDurationInSecond).Positive().Max(3600);
  f.Add("bugToUnlock", &LevelDisplay::bugToUnlock);
  f.Add("scales", &LevelDisplay::scales);
  f.Add("target", &LevelDisplay::target).Required();
  f.Add("endArea", &LevelDisplay::endArea);
  f.Add("lightingEnvironmentSettings", &LevelDisplay::lightingEnvironmentSettings);
  f.Add("firstPhase", &LevelDisplay::firstPhase).Required();
  f.Add("secondPhase", &LevelDisplay::secondPhase).Required();
  f.Add("interactButtonsGroupDisplay", &LevelDisplay::interactButtonsGroupDisplay);
  f.Add("currentWaveIndex", &LevelDisplay::currentWaveIndex);
  f.Add("enemyWaves", &LevelDisplay::enemyWaves);
  f.Add("pickables", &LevelDisplay::pickables).RunTime();
  f.Add("_pickupDisplays", &LevelDisplay::_pickupDisplays).RunTime();
  f.Add("secondPhaseWeaponPosition", &LevelDisplay::secondPhaseWeaponPosition);
  f.Add("secondPhaseCameraPosition", &LevelDisplay::secondPhaseCameraPosition);
  f.Add("maxBulletPower", &LevelDisplay::maxBulletPower).RunTime();
  f.Add("firedPower", &LevelDisplay::firedPower).RunTime();
  f.Add("collectedInsectCount", &LevelDisplay::collectedInsectCount).RunTime();
  // A percentage and not a fraction: 80 stands for 0.8 of the total power, because
  // GetSingleEnemyHealth divides by 100.
  f.Add("percentToComplete", &LevelDisplay::percentToComplete).Range(0, 100);
  f.Add("isCompletingRewardWeapon", &LevelDisplay::isCompletingRewardWeapon);
  f.Add("winCoinReward", &LevelDisplay::winCoinReward).Min(0);
  f.Add("failCoinReward", &LevelDisplay::failCoinReward).Min(0);
  f.Add("collectedPower", &LevelDisplay::collectedPower).RunTime();
  f.Add("collectedCount", &LevelDisplay::collectedCount).RunTime();
  f.Add("completedInsectCount", &LevelDisplay::completedInsectCount).RunTime();
}

void LevelDisplay::Awake() {
  instance.Claim(*this);
}

void LevelDisplay::OnEnable() {
  SetLevel();
}

// Only switches the object on; the set-up itself follows from OnEnable, which calls SetLevel.
void LevelDisplay::LoadLevel() {
  gameObject().SetActive(true);
}

int LevelDisplay::PieceCount() const {
  TargetFood* food = target.Get();
  return food ? static_cast<int>(food->pieces.size()) : 0;
}

// Rebuilds both lists and the power total from nothing, so enabling the level again does not count
// an insect twice.
void LevelDisplay::SetLevel() {
  pickables.clear();
  for (GameObject* object : gameObject().scene().FindGameObjectsWithTag("Pickable")) {
    pickables.emplace_back(object);
  }
  _pickupDisplays.clear();
  maxBulletPower = 0.0f;

  GameManager* manager = GameManager::instance.Get();
  for (auto& pickable : pickables) {
    InsectDisplay* insect = pickable->GetComponent<InsectDisplay>();
    // Added even when the object has no InsectDisplay, which keeps this list index for index with
    // pickables. Such an object brings no power but still counts towards the number PickedUp waits
    // for.
    _pickupDisplays.emplace_back(insect);
    if (insect && manager) maxBulletPower += manager->GetPower(insect->insectSo.Get()).w;
  }

  int pieces = PieceCount();
  Log::Write(PlainNumber(static_cast<int>(pickables.size())) +
             " Insect in scene, total power of them: " + PlainNumber(maxBulletPower));
  // The percentage is printed after its sign: a total of 200 at 80 percent ends in "160 %80".
  Log::Write(PlainNumber(pieces) + " Food in scene, total power (To Win): " +
             PlainNumber(maxBulletPower * percentToComplete / 100.0f) + " %" +
             PlainNumber(percentToComplete));
  Log::Write("Single piece Power: " + PlainNumber(GetSingleEnemyHealth()));

  // Has to follow the loop over the pickables, since the health of a piece depends on the finished
  // total.
  if (TargetFood* food = target.Get()) {
    for (auto& piece : food->pieces) {
      if (FoodPiece* p = piece.Get()) p->SetHealth(GetSingleEnemyHealth());
    }
  }
}

// With a total power of 200, 80 percent and 20 pieces, the share is 200 x 80 / 100 = 160, so each
// piece gets 8. With no pieces the float division gives infinity or NaN, which PlainNumber can
// print and SetLevel has no piece to give to.
float LevelDisplay::GetSingleEnemyHealth() const {
  return maxBulletPower * percentToComplete / 100.0f / static_cast<float>(PieceCount());
}

void LevelDisplay::Activate() {
  if (GameManager* manager = GameManager::instance.Get()) {
    if (auto* rig = manager->cameraSystem.Get()) rig->SetEnabled(true);
  }
  if (Timer* timer = Timer::instance.Get()) timer->StartCountdown(levelDurationInSecond);
  // Raised last, so listeners find the camera rig enabled and the countdown already started.
  EventManager::LevelStarted.Raise();
}

void LevelDisplay::PickedUp(float bulletPower) {
  collectedCount += 1;
  collectedPower += bulletPower;
  if (CanvasManager* canvas = CanvasManager::instance.Get()) {
    canvas->ChangeProgressBar(collectedPower, maxBulletPower);
  }
  // Goes by the number of insects and not by their power: with 30 pickables the 30th pickup stops
  // the timer, whatever the insects were worth.
  if (collectedCount >= static_cast<int>(pickables.size())) {
    if (Timer* timer = Timer::instance.Get()) timer->StopTimer();
  }
}

// Shows the effect on every remaining insect whose type is unlocked at this level or below it. A
// call with level 3 covers types of levels 1, 2 and 3, so those of earlier levels get the call
// again.
void LevelDisplay::PlayerScaledUp(int playerScaleLevel) {
  for (auto& display : _pickupDisplays) {
    InsectDisplay* insect = display.Get();
    if (!insect) continue;
    InsectSO* type = insect->insectSo.Get();
    if (type && type->levelToUnlock <= playerScaleLevel) insect->ShowPickableEffect();
  }
}

void LevelDisplay::InsectCompletedRun() {
  completedInsectCount += 1;
}

// The phase two root is switched on before the hole and the buttons are set up, and the check for
// nothing to fire comes after both.
void LevelDisplay::ToSecondPhase() {
  if (GameObject* first = firstPhase.Get()) first->SetActive(false);
  if (GameObject* second = secondPhase.Get()) second->SetActive(true);
  if (LightingEnvironmentSO* lighting = lightingEnvironmentSettings.Get()) {
    lighting->SetLightingForSecondPhase(platform::RenderSettings::Of(gameObject().scene()));
  }
  if (CanvasManager* canvas = CanvasManager::instance.Get()) {
    if (GameObject* panel = canvas->scoreProgressPanel.Get()) panel->SetActive(false);
    if (Tutorial* tutorial = canvas->bulletButtonTutorial.Get()) {
      tutorial->gameObject().SetActive(true);
    }
  }
  GameManager* manager = GameManager::instance.Get();
  if (Player* hole = manager ? manager->player.Get() : nullptr) hole->SecondPhase();
  if (InteractButtonsGroupDisplay* buttons = interactButtonsGroupDisplay.Get()) {
    buttons->LoadButtons();
  }
  // Looked up again instead of reusing the earlier pointer, so a player that went away during the
  // calls above is skipped.
  if (Player* hole = manager ? manager->player.Get() : nullptr) hole->CheckFailIfNothingToFire();
  StartSequence(SecondPhaseLoad());
}

platform::Routine LevelDisplay::SecondPhaseLoad() {
  co_await platform::Wait(0.2);
  NewWave();

  GameManager* manager = GameManager::instance.Get();
  if (Player* hole = manager ? manager->player.Get() : nullptr) {
    GameObject& object = hole->gameObject();
    // Tweens may be bound to the object or to its transform, so both are cleared. One still
    // running would overwrite the scale and position set below.
    platform::Tweens::KillTweensOf(object);
    platform::Tweens::KillTweensOf(object.transform());
    platform::Transform& t = object.transform();
    t.SetLocalScale(glm::vec3(1.0f));
    t.SetParent(secondPhaseWeaponPosition.Get());
    // Local values count from the parent, so they are zeroed after SetParent; this puts the hole
    // exactly on the launcher mount.
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalEulerAngles(glm::vec3(0.0f));
  }

  if (platform::Camera* camera = platform::Camera::main()) {
    platform::Transform& t = camera->transform();
    t.SetParent(secondPhaseCameraPosition.Get(), true);
    // The hole jumps to its mount, but the camera glides: its local offset and rotation run to
    // zero over 0.2 seconds, ending in the pose of its own mount.
    platform::Tweens::LocalMove(t, glm::vec3(0.0f), 0.2f);
    platform::Tweens::LocalRotate(t, glm::vec3(0.0f), 0.2f);
  }
}

void LevelDisplay::NewWave() {
  if (currentWaveIndex <= static_cast<int>(enemyWaves.size())) currentWaveIndex += 1;
}

}  // namespace game
