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
class InsectSO;
class Magnet;
class OnChangePosition;
class UpgradeSO;

class SwallowEffect;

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
  // The rim's pulse and soil puff at each swallow; none when empty.
  platform::Weak<SwallowEffect> swallowEffect;

  static void Fields(platform::FieldList<Player>& f);

  // Subscribes to the start of play, applies the current size level at once and the magnet's
  // settings.
  void OnEnable() override;
  void OnDisable() override;
  // Debug keys: the middle mouse button steps the size level down, the secondary one up.
  void Update() override;

  // An insect that dropped into the hole. Counted when it is not yet picked and is active (its
  // type is unlocked at this size) or a bonus pickup, whether or not the level is running. Its
  // power crosses at most one size threshold per pickup.
  void PickUp(InsectDisplay& insectDisplay);
  // Applies the record of the current size level: at once when `doSilent`, else with a dip and a
  // springy growth, the particle and, with `showOnCanvas`, the HUD's size-up cue. Nothing past
  // the last record.
  void SizeUp(bool doSilent, bool showOnCanvas);
  // The bought size upgrade: `value` sub-levels, truncated, from level 0.
  void SizeUpgrade(float value);
  // Turns extraSizeUpgradeSubLevel into a starting size level (recomputed from level 0) and a
  // scale part of the way to the next level.
  void SizeUpAdditiveExtra();
  // The hole's speed comes from its size level alone; kept for the upgrade buttons.
  void SpeedUpgrade(float value);
  void PowerUpgrade(float value);
  // The pulse shown after an upgrade; a request while one runs is dropped. `state` is unused.
  void UpgradeEffect(int state);
  // No longer running, no longer under the user's control.
  void Stop();
  // Phase two: control off, the collected count handed to the level, the HUD's game panel off
  // and the launcher's camera node turned.
  void SecondPhase();
  // Started when the last insect has been fired: 3.8 s later the level is lost unless the target
  // food has been eaten.
  platform::Routine CheckFail();
  // Launches the earliest collected insect of `insectSo` out of the hole (hole/player_fire.cpp).
  // Once nothing fireable is left in the hole, the hole stops its per-frame work and starts its
  // fail check.
  void Fire(InsectSO* insectSo);
  // The hole holds an insect that a fire button can launch: one of a type of the game
  // manager's list other than its last.
  bool HasFireableInsect() const;
  // Phase two has begun; with nothing fireable in the hole no shot would ever start the fail
  // check, so it starts now.
  void CheckFailIfNothingToFire();

  // A bonus pickup (hole/player_bonus.cpp): the power at which the current level ends, then
  // `levelIncrease` levels up with the animated size-up, logged; `duration` seconds later, unless
  // control has ended, the same number of levels down from wherever the hole then is. A hole past
  // its last record, or one that would fall below level 0, is left as it is.
  void Bonus(int levelIncrease, float duration);
  platform::Routine BonusEnd(int levelIncrease, float duration);

  // Movement (hole/player_control.cpp): the per-frame movement step, and a direct write of the
  // movement vector.
  platform::Routine Control();
  void SetInput(glm::vec3 movement);

 private:
  // On the start of play.
  void Activate();
  platform::Routine UpgradeEffectDelay(int state);
  // The uniform scale the hole's size level (and bought size) last set; an upgrade pulse during
  // which it changes springs back to it, so a size bought mid-pulse is not undone by the pulse.
  float restScale_ = -1.0f;
  // The record of size level `index`, or null past either end (or for an empty entry).
  UpgradeSO* Record(int index) const;
  // Movement (hole/player_control.cpp): pushes the hole back inside the ground's bounds, and how
  // far the hole's gap and pit reach from its centre.
  void KeepOnGround();
  float Reach();
  float _reachPerScale = -1.0f;
  void StartFailCheck();

  // The fail check runs once per level, however the last shot or the phase change reached it.
  bool _isFailCheckStarted = false;
};

}  // namespace game
