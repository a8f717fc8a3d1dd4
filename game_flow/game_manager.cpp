#include "game_flow/game_manager.h"

#include <string>

#include "economy/purchasable_so.h"
#include "economy/upgrade_manager.h"
#include "game_flow/level_display.h"
#include "game_flow/saturating.h"
#include "game_flow/save_keys.h"
#include "game_flow/sound_names.h"
#include "game_flow/timer.h"
#include "hole/player.h"
#include "insects/insect_so.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "ui/canvas_manager.h"
#include "ui/pool_object.h"

namespace game {

using platform::Prefs;

void GameManager::Fields(platform::FieldList<GameManager>& f) {
  f.Add("upgradeManager", &GameManager::upgradeManager);
  f.Add("timer", &GameManager::timer).Required();
  f.Add("powerOnUiPool", &GameManager::powerOnUiPool);
  f.Add("cameraSystem", &GameManager::cameraSystem);
  f.Add("money", &GameManager::money).RunTime();
  f.Add("player", &GameManager::player).Required();
  f.Add("insectTypes", &GameManager::insectTypes);
  f.Add("upgrades", &GameManager::upgrades);
  f.Add("_isLevelCompleted", &GameManager::_isLevelCompleted).RunTime();
  f.Add("insectSpawnEase", &GameManager::insectSpawnEase);
  f.Add("pieceMoveDuration", &GameManager::pieceMoveDuration);
}

void GameManager::Awake() {
  instance.Claim(*this);
  // A duplicate that lost the claim still makes both settings.
  platform::Input::SetMultiTouchEnabled(false);
  platform::Time::SetTargetFrameRate(60);
}

void GameManager::OnEnable() {
  CanvasManager* canvas = CanvasManager::instance.Get();
  if (PoolObject* pool = powerOnUiPool.Get()) {
    platform::RectTransform* parent = canvas ? canvas->onUiObjectParent.Get() : nullptr;
    pool->SpawnPool(parent ? &parent->transform() : nullptr);
  }
  // The counts live in the shared type records and would otherwise survive a scene reload.
  for (auto& type : insectTypes) {
    if (InsectSO* t = type.Get()) t->ResetCount();
  }
}

void GameManager::Start() {
  // Every level asks for the same loop, so it plays on across scene loads without a restart.
  platform::Audio::PlayMusic(sounds::kMusic);
  LoadLevel();
  money = Prefs::GetInt(save_keys::kMoney);
  ChangeMoney(true, 0);
}

void GameManager::Update() {
  using platform::Input;
  using platform::Key;
  if (Input::GetKey(Key::M)) ChangeMoney(true, 10);
  if (Input::GetKeyDown(Key::T)) Prefs::SetInt(save_keys::kFirstGamePlayed, 1);
  if (Input::GetKeyDown(Key::K)) LevelComplete(true);
  if (Input::GetKeyDown(Key::L)) LevelComplete(false);
}

bool GameManager::ChangeMoney(bool isAdding, int amount) {
  if (isAdding) {
    money = SaturatingAdd(money, amount);
  } else if (money < amount) {
    return false;
  } else {
    money -= amount;
  }
  if (CanvasManager* canvas = CanvasManager::instance.Get()) canvas->UpdateMoney(money);
  Prefs::SetInt(save_keys::kMoney, money);
  if (UpgradeManager* buttons = upgradeManager.Get()) buttons->UpdateButtons();
  return true;
}

glm::vec4 GameManager::GetPower(const InsectSO* type) const {
  LevelDisplay* level = LevelDisplay::instance.Get();
  if (!level) return glm::vec4(0.0f);
  return level->scales.Get(type, glm::vec4(0.0f));
}

void GameManager::LoadLevel() {
  if (CanvasManager* canvas = CanvasManager::instance.Get()) {
    if (platform::Text* label = canvas->levelText.Get()) {
      label->SetText(std::to_string(SaturatingAdd(Prefs::GetInt(save_keys::kLevel), 1)));
    }
  }
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->LoadLevel();
}

void GameManager::ToGameScreen() {
  // Play starts once per level: a second tap (a start button shown again, a script) would run a
  // second countdown and log the level's start twice.
  if (levelStarted_) return;
  levelStarted_ = true;
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->Activate();
  platform::Analytics::LevelStarted(Prefs::GetInt(save_keys::kLevel));
}

void GameManager::ToNextPhase() {
  if (Player* hole = player.Get()) {
    hole->moveSpeed = 0.0f;
    hole->Stop();
  }
  StartSequence(WaitForSecondStage());
}

platform::Routine GameManager::WaitForSecondStage() {
  co_await platform::Wait(2.6);
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->ToSecondPhase();
}

void GameManager::LevelComplete(bool isCompleted) {
  // A level ends once: a second end (the food eaten just as the fail check runs, a debug key
  // pressed twice) would pay the reward again and count another win or attempt.
  if (levelEnded_) return;
  levelEnded_ = true;
  platform::Log::Write(std::string("LevelCompleted:") + (isCompleted ? "True" : "False"));
  if (isCompleted) {
    _isLevelCompleted = true;
    Prefs::SetInt(save_keys::kLevel, SaturatingAdd(Prefs::GetInt(save_keys::kLevel), 1));
    ResetUpgrades();
    if (Player* hole = player.Get()) hole->UpgradeEffect(0);
  }
  // The win has its fanfare when the food is gone; a loss is heard as the end screen comes up.
  if (!isCompleted) platform::Audio::Play(sounds::kLose);
  if (CanvasManager* canvas = CanvasManager::instance.Get()) canvas->LevelCompleteUi(isCompleted);
}

void GameManager::ResetUpgrades() {
  for (auto& item : upgrades) {
    if (PurchasableSO* p = item.Get()) p->ResetUpgradeLevel();
  }
}

void GameManager::UnlockNewWeapon() {
  int unlocked = Prefs::GetInt(save_keys::kUsingIndex);
  if (unlocked < 2) Prefs::SetInt(save_keys::kUsingIndex, unlocked + 1);
}

int GameManager::NextLevelScene(int current, int sceneCount) {
  int levelScenes = sceneCount - 1;
  if (levelScenes < 1) return current;
  int step = current % levelScenes;
  if (step < 0) step += levelScenes;
  return step + 1;
}

void GameManager::LoadNextLevel() {
  if (!_isLevelCompleted) {
    LoadSameLevel();
    return;
  }
  auto& scenes = platform::SceneManager::Instance();
  scenes.LoadScene(
      NextLevelScene(scenes.activeSceneBuildIndex(), scenes.sceneCountInBuildSettings()));
}

void GameManager::LoadSameLevel() {
  auto& scenes = platform::SceneManager::Instance();
  scenes.LoadScene(scenes.activeSceneBuildIndex());
}

void GameManager::UpgradeEffect(int state) {
  if (Player* hole = player.Get()) hole->UpgradeEffect(state);
}

}  // namespace game
