#pragma once
// The level's own manager: the designer's data for this level (countdown, power vector per insect
// type, rewards, the type to unlock, phase roots, launcher and camera mounts), its set-up when
// enabled, progress during phase one, the start of play and the switch to phase two.
//
// Every piece of the target food gets health = total power x percentToComplete / 100 / pieces, so
// eating the whole target takes exactly percentToComplete percent of the level's total power.

#include <glm/glm.hpp>
#include <vector>

#include "game_flow/execution_order.h"
#include "platform/content.h"
#include "platform/scene.h"
#include "platform/sequence.h"

namespace game {

class EndArea;
class InsectDisplay;
class InsectSO;
class InteractButtonsGroupDisplay;
class LightingEnvironmentSO;
class TargetFood;

class LevelDisplay : public platform::Component {
  SINKHOLE_COMPONENT(LevelDisplay)
 public:
  static constexpr int kExecutionOrder = execution_order::kLevel;

  static inline platform::SingletonSlot<LevelDisplay> instance;

  // Base length of the countdown, seconds.
  int levelDurationInSecond = 0;
  platform::Weak<InsectSO> bugToUnlock;
  // Per insect type: x, y, z the local scale of a fired insect, w the power of one insect.
  platform::AssetMap<InsectSO, glm::vec4> scales;
  platform::Weak<TargetFood> target;
  platform::Weak<EndArea> endArea;
  platform::Weak<LightingEnvironmentSO> lightingEnvironmentSettings;
  platform::Weak<platform::GameObject> firstPhase;
  // Inactive until the switch to phase two.
  platform::Weak<platform::GameObject> secondPhase;
  platform::Weak<InteractButtonsGroupDisplay> interactButtonsGroupDisplay;
  int currentWaveIndex = 0;
  // Only its length is used, as the bound of currentWaveIndex.
  std::vector<platform::Weak<platform::GameObject>> enemyWaves;
  platform::Weak<platform::Transform> secondPhaseWeaponPosition;
  platform::Weak<platform::Transform> secondPhaseCameraPosition;
  // The level's total power: the power of every pickable insect found at set-up.
  float maxBulletPower = 0.0f;
  // Power fired insects have delivered to the target so far.
  float firedPower = 0.0f;
  // Insects the hole holds when phase two begins.
  int collectedInsectCount = 0;
  // Share of the total power that eats the whole target.
  float percentToComplete = 80.0f;
  bool isCompletingRewardWeapon = false;
  int winCoinReward = 0;
  int failCoinReward = 0;

  static void Fields(platform::FieldList<LevelDisplay>& f);

  void Awake() override;
  void OnEnable() override;

  void LoadLevel();
  void SetLevel();
  float GetSingleEnemyHealth() const;
  void Activate();
  void PickedUp(float bulletPower);
  void PlayerScaledUp(int playerScaleLevel);
  void ToSecondPhase();
  platform::Routine SecondPhaseLoad();
  void InsectCompletedRun();
  void NoInsectLeft() {}

  const std::vector<platform::Weak<platform::GameObject>>& pickableObjects() const {
    return pickables;
  }
  float collectedPowerSoFar() const { return collectedPower; }
  int collectedCountSoFar() const { return collectedCount; }
  int completedInsects() const { return completedInsectCount; }

 private:
  void NewWave();
  int PieceCount() const;

  std::vector<platform::Weak<platform::GameObject>> pickables;
  std::vector<platform::Weak<InsectDisplay>> _pickupDisplays;
  float collectedPower = 0.0f;
  int collectedCount = 0;
  int completedInsectCount = 0;
};

}  // namespace game
