#pragma once
// The hole: its size levels, pickup and growth, and its change from collector to launcher.

#include <glm/glm.hpp>
#include <vector>

#include "game_flow/execution_order.h"
#include "platform/content.h"
#include "platform/particles.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace game {

class InsectDisplay;
class Magnet;
class OnChangePosition;
class UpgradeSO;

class Player : public platform::Component {
  SINKHOLE_COMPONENT(Player)
 public:
  static constexpr int kExecutionOrder = execution_order::kHole;

  bool useMagnet = false;
  float magnetPower = 0.0f;
  platform::Weak<Magnet> magnet;
  // Speed factor of the movement step; the current size level's baseMoveSpeed until phase two.
  float moveSpeed = 0.0f;
  int extraSizeUpgradeSubLevel = 0;
  // Factor on every insect's power when collected.
  float extraUpgradePowerMultiplier = 0.0f;
  float collectedPower = 0.0f;
  glm::vec3 _movement{0.0f};
  bool _isGameRunning = false;
  bool _canControl = false;
  // The insects inside the hole, in the order they were collected.
  std::vector<platform::Weak<InsectDisplay>> pickedUpInsectTypes;
  platform::Weak<platform::Image> fillImage;
  // The size level: index into upgrades; upgrades.size() once every threshold is crossed.
  int currentUpgradeIndex = 0;
  std::vector<platform::Weak<UpgradeSO>> upgrades;
  platform::Weak<platform::ParticleSystem> upgradeParticle;
  platform::Weak<OnChangePosition> onChangePosition;
  bool isEffectPlayingNow = false;

  static void Fields(platform::FieldList<Player>& f);

  // No longer running, no longer under the user's control.
  void Stop() {
    _isGameRunning = false;
    _canControl = false;
  }
  void UpgradeEffect(int state) {
    (void)state;
    // The particle and squash of the upgrade pulse come with the hole's own part of the game.
  }
  void SecondPhase() {
    // Turning the hole into a launcher comes with the hole's own part of the game.
  }

  // Movement (hole/player_control.cpp): the per-frame movement step, and a direct write of the
  // movement vector.
  platform::Routine Control();
  void SetInput(glm::vec3 movement);
};

}  // namespace game
