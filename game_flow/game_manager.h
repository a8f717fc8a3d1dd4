#pragma once
// The level scene's game manager: owns the money, prepares the level on its first frame, starts
// play, turns phase one into phase two, ends the level as won or lost and loads the next or the
// same level scene. It also carries the debug keys (M held: +10 coins a frame; T: first game
// played; K: win; L: lose).

#include <glm/glm.hpp>
#include <vector>

#include "game_flow/execution_order.h"
#include "platform/camera_rig.h"
#include "platform/content.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/tween.h"

namespace game {

class InsectSO;
class Player;
class PoolObject;
class PurchasableSO;
class Timer;
class UpgradeManager;

class GameManager : public platform::Component {
  SINKHOLE_COMPONENT(GameManager)
 public:
  static constexpr int kExecutionOrder = execution_order::kGameManager;

  static inline platform::SingletonSlot<GameManager> instance;

  platform::Weak<UpgradeManager> upgradeManager;
  platform::Weak<Timer> timer;
  platform::Weak<PoolObject> powerOnUiPool;
  // Switched off in the scene until play starts.
  platform::Weak<platform::CameraFollowRig> cameraSystem;
  // Coins held: loaded from the store on the first frame, written back on every change.
  int money = 0;
  platform::Weak<Player> player;
  // Every insect type of the game, in the order of the fire buttons.
  std::vector<platform::Weak<InsectSO>> insectTypes;
  // Purchasable upgrades whose levels go back to none on every win.
  std::vector<platform::Weak<PurchasableSO>> upgrades;
  platform::Ease insectSpawnEase = platform::kDefaultEase;
  float pieceMoveDuration = 0.0f;

  static void Fields(platform::FieldList<GameManager>& f);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Adds, or spends when the money covers it; shows, stores and refreshes the buttons on success.
  bool ChangeMoney(bool isAdding, int amount);
  // The level's power vector of a type: x, y, z the scale of a fired insect, w the power of one.
  // The zero vector for a type the level has no entry for.
  glm::vec4 GetPower(const InsectSO* type) const;
  void LoadLevel();
  void ToGameScreen();
  void ToNextPhase();
  platform::Routine WaitForSecondStage();
  void LevelComplete(bool isCompleted);
  void ResetUpgrades();
  void UnlockNewWeapon();
  void LoadNextLevel();
  void LoadSameLevel();
  void UpgradeEffect(int state);

  bool isLevelCompleted() const { return _isLevelCompleted; }
  // ToGameScreen has run in this scene; later calls are ignored.
  bool levelStarted() const { return levelStarted_; }
  // LevelComplete has run in this scene, won or lost; later calls are ignored.
  bool levelEnded() const { return levelEnded_; }

  // The build index LoadNextLevel opens after a win in scene `current` of `sceneCount`.
  static int NextLevelScene(int current, int sceneCount);

 private:
  bool _isLevelCompleted = false;
  bool levelStarted_ = false;
  bool levelEnded_ = false;
};

}  // namespace game
