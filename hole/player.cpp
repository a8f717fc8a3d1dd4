#include "hole/player.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "game_flow/event_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "game_flow/sound_names.h"
#include "hole/character_canvas.h"
#include "hole/on_change_position.h"
#include "hole/swallow_effect.h"
#include "hole/upgrade_so.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "phase_two/target_food.h"
#include "physics_effects/magnet.h"
#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/tween.h"
#include "ui/canvas_manager.h"
#include "ui/pool_object.h"
#include "ui/power_increase_ui.h"

namespace game {

using platform::Ease;
using platform::GameObject;
namespace Tweens = platform::Tweens;

void Player::Fields(platform::FieldList<Player>& f) {
  f.Add("useMagnet", &Player::useMagnet);
  f.Add("magnetPower", &Player::magnetPower);
  f.Add("magnet", &Player::magnet);
  f.Add("moveSpeed", &Player::moveSpeed).RunTime();
  f.Add("extraSizeUpgradeSubLevel", &Player::extraSizeUpgradeSubLevel).RunTime();
  f.Add("extraUpgradePowerMultiplier", &Player::extraUpgradePowerMultiplier);
  f.Add("collectedPower", &Player::collectedPower).RunTime();
  f.Add("_movement", &Player::_movement).RunTime();
  f.Add("_isGameRunning", &Player::_isGameRunning).RunTime();
  f.Add("_canControl", &Player::_canControl).RunTime();
  f.Add("pickedUpInsectTypes", &Player::pickedUpInsectTypes).RunTime();
  f.Add("fillImage", &Player::fillImage);
  f.Add("currentUpgradeIndex", &Player::currentUpgradeIndex).RunTime();
  f.Add("upgrades", &Player::upgrades);
  f.Add("upgradeParticle", &Player::upgradeParticle);
  f.Add("onChangePosition", &Player::onChangePosition);
  f.Add("isEffectPlayingNow", &Player::isEffectPlayingNow).RunTime();
  f.Add("swallowEffect", &Player::swallowEffect);
}

namespace {

// Small insects go down with a high gulp, big ones with a low one: an ant (world scale ~0.8)
// sounds about a fourth above a ladybug (~2.1), a bee (~4.3) a major third below it.
float SwallowPitch(const InsectDisplay& insect) {
  const glm::vec3 s = insect.transform().lossyScale();
  const float size = std::max({s.x, s.y, s.z});
  if (!(size > 0.0f)) return 1.0f;
  return std::clamp(1.25f * std::pow(size, -0.35f), 0.6f, 1.6f);
}

}  // namespace

UpgradeSO* Player::Record(int index) const {
  if (index < 0 || index >= static_cast<int>(upgrades.size())) return nullptr;
  return upgrades[static_cast<size_t>(index)].Get();
}

void Player::OnEnable() {
  EventManager::LevelStarted.Add(this, &Player::Activate);
  SizeUp(true, true);
  if (Magnet* field = magnet.Get()) {
    field->gameObject().SetActive(useMagnet);
    field->magnetForce = magnetPower;
  }
}

void Player::OnDisable() {
  EventManager::LevelStarted.Remove(this, &Player::Activate);
}

void Player::Update() {
  using platform::Input;
  if (Input::GetMouseButtonDown(platform::kMiddleButton) && currentUpgradeIndex > 0) {
    if (UpgradeSO* below = Record(currentUpgradeIndex - 1)) {
      collectedPower = static_cast<float>(below->powerToNextUpgrade);
      currentUpgradeIndex -= 1;
      SizeUp(false, true);
    }
  }
  if (Input::GetMouseButtonDown(platform::kSecondaryButton)) {
    if (UpgradeSO* current = Record(currentUpgradeIndex)) {
      collectedPower = static_cast<float>(current->powerToNextUpgrade);
      currentUpgradeIndex += 1;
      SizeUp(false, true);
    }
  }
}

void Player::PickUp(InsectDisplay& insectDisplay) {
  if (insectDisplay.isPicked) return;
  if (!insectDisplay.isActive && !insectDisplay.isBonusPickup) return;

  pickedUpInsectTypes.emplace_back(&insectDisplay);
  InsectSO* type = insectDisplay.insectSo.Get();
  if (type) type->IncreaseCount();
  insectDisplay.isPicked = true;

  GameManager* manager = GameManager::instance.Get();
  const float power = (manager ? manager->GetPower(type).w : 0.0f) * extraUpgradePowerMultiplier;
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->PickedUp(power);
  collectedPower += power;
  platform::Haptics::MediumImpact();
  platform::Audio::Play(sounds::kSwallow, SwallowPitch(insectDisplay));
  if (SwallowEffect* effect = swallowEffect.Get()) effect->Play();

  if (PoolObject* pool = manager ? manager->powerOnUiPool.Get() : nullptr) {
    if (GameObject* text = pool->GetNonActive()) {
      text->SetActive(true);
      if (auto* ui = text->GetComponent<PowerIncreaseUi>()) {
        // Over the hole, where the player looks, in the colour of the insect's type.
        std::optional<platform::Colour> colour;
        if (type && type->color.a > 0.0f) colour = type->color;
        ui->SetPowerText(transform().position() + glm::vec3(0.0f, 1.0f, 0.0f), power, colour);
      }
    }
  }

  UpgradeSO* current = Record(currentUpgradeIndex);
  if (!current) return;
  // One level per pickup at most, even when the power covers several thresholds: the next pickup
  // tests again.
  if (collectedPower >= static_cast<float>(current->powerToNextUpgrade)) {
    currentUpgradeIndex += 1;
    SizeUp(false, true);
  }

  UpgradeSO* next = Record(currentUpgradeIndex);
  platform::Image* bar = fillImage.Get();
  if (!next || !bar) return;
  UpgradeSO* previous = Record(currentUpgradeIndex - 1);
  const float low = previous ? static_cast<float>(previous->powerToNextUpgrade) : 0.0f;
  const float high = static_cast<float>(next->powerToNextUpgrade);
  // Thresholds rise from record to record; a flat step would divide by zero, and reads as full.
  const float share = high > low ? (collectedPower - low) / (high - low) : 1.0f;
  Tweens::Fill(*bar, share, 0.5f).SetEase(Ease::OutBounce);
}

void Player::SizeUp(bool doSilent, bool showOnCanvas) {
  UpgradeSO* record = Record(currentUpgradeIndex);
  if (!record) return;
  const float size = record->baseSize;
  platform::Camera* mainCamera = platform::Camera::main();
  platform::Transform* camera = mainCamera ? &mainCamera->transform() : nullptr;
  LevelDisplay* level = LevelDisplay::instance.Get();
  OnChangePosition* cutter = onChangePosition.Get();

  moveSpeed = record->baseMoveSpeed;
  restScale_ = size;
  if (doSilent) {
    if (camera) camera->SetLocalPosition(record->cameraPos);
    transform().SetLocalScale(glm::vec3(size));
    if (level) level->PlayerScaledUp(currentUpgradeIndex);
    if (cutter) cutter->initialScale = size;
    return;
  }

  platform::Audio::Play(sounds::kSizeUp);
  if (camera) Tweens::LocalMove(*camera, record->cameraPos, 0.3f);
  platform::Weak<Player> self = this;
  Tweens::Scale(transform(), glm::vec3(0.7f * size), 0.35f).OnComplete([self, size] {
    if (Player* hole = self.Get()) {
      Tweens::Scale(hole->transform(), glm::vec3(size), 1.25f).SetEase(Ease::OutElastic);
    }
  });
  if (cutter) cutter->initialScale = size;
  if (platform::ParticleSystem* particle = upgradeParticle.Get()) particle->Play();
  if (level) level->PlayerScaledUp(currentUpgradeIndex);
  if (showOnCanvas) {
    if (CanvasManager* canvas = CanvasManager::instance.Get()) {
      StartSequence(canvas->ShowSizeUpScale());
    }
  }
}

void Player::SizeUpgrade(float value) {
  // Truncated towards zero. A value beyond int's range would make the conversion undefined; any
  // such value lies past the last record anyway.
  if (std::isnan(value)) value = 0.0f;
  extraSizeUpgradeSubLevel = static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
  SizeUpAdditiveExtra();
}

void Player::SizeUpAdditiveExtra() {
  // The size is decided afresh: an older size tween or a running pulse's squash must not land
  // after it and leave the hole at a size it no longer has.
  Tweens::KillTweensOf(transform());
  int sub = extraSizeUpgradeSubLevel;
  const int last = static_cast<int>(upgrades.size()) - 1;
  for (int i = 0;; ++i) {
    currentUpgradeIndex = i;
    UpgradeSO* record = Record(i);
    if (sub <= 0 || !record) {
      SizeUp(true, true);
      return;
    }
    // The last record has no next one to stand part of the way towards: a value that reaches
    // it (or beyond) starts the hole at the last level, at that level's own size.
    if (i >= last) {
      SizeUp(true, true);
      return;
    }
    if (sub < record->subLevelCountToNextLevel) break;
    sub -= record->subLevelCountToNextLevel;
  }

  SizeUp(true, true);
  const UpgradeSO& low = *Record(currentUpgradeIndex);
  const UpgradeSO* high = Record(currentUpgradeIndex + 1);
  if (!high) return;
  const float step =
      (high->baseSize - low.baseSize) / static_cast<float>(low.subLevelCountToNextLevel);
  restScale_ = low.baseSize + step * static_cast<float>(sub);
  Tweens::Scale(transform(), glm::vec3(restScale_), 0.3f);
}

void Player::SpeedUpgrade(float value) {
  (void)value;
}

void Player::PowerUpgrade(float value) {
  extraUpgradePowerMultiplier = value;
}

void Player::UpgradeEffect(int state) {
  if (isEffectPlayingNow) return;
  isEffectPlayingNow = true;
  // An inactive hole refuses the sequence; the flag must not then block every later pulse.
  if (!StartSequence(UpgradeEffectDelay(state)).valid()) isEffectPlayingNow = false;
}

platform::Routine Player::UpgradeEffectDelay(int state) {
  (void)state;
  const float sizeAtStart = restScale_;
  if (platform::ParticleSystem* particle = upgradeParticle.Get()) particle->Play();
  co_await platform::Wait(0.3);
  const glm::vec3 rest = transform().localScale();
  platform::Weak<Player> self = this;
  Tweens::Scale(transform(), 0.7f * rest, 0.35f).OnComplete([self, rest, sizeAtStart] {
    if (Player* hole = self.Get()) {
      // A size bought while the pulse ran (its tween may still have been under way when the
      // pulse noted the scale) moves where the hole comes to rest.
      const bool resized = hole->restScale_ != sizeAtStart;
      const glm::vec3 back = resized ? glm::vec3(hole->restScale_) : rest;
      Tweens::Scale(hole->transform(), back, 1.0f).SetEase(Ease::OutElastic);
    }
  });
  co_await platform::Wait(1.35);
  isEffectPlayingNow = false;
}

void Player::Activate() {
  _canControl = true;
  // Room for every insect of the level, so a pickup never grows the list.
  const size_t insects = gameObject().scene().FindObjectsOfType<InsectDisplay>(true).size();
  if (pickedUpInsectTypes.capacity() < insects) pickedUpInsectTypes.reserve(insects);
  StopAllSequences();
  // A pulse cut off here never reached its end, and its flag would drop every later pulse of
  // the level (the win's pulse included). The scale tweens it started run on.
  isEffectPlayingNow = false;
  _isGameRunning = true;
  StartSequence(Control());
}

void Player::Stop() {
  _isGameRunning = false;
  _canControl = false;
}

void Player::SecondPhase() {
  _isGameRunning = false;
  _canControl = false;
  const int count = static_cast<int>(pickedUpInsectTypes.size());
  platform::Log::Write("Collected Insect Count" + std::to_string(count));
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->collectedInsectCount = count;
  if (CanvasManager* canvas = CanvasManager::instance.Get()) {
    if (GameObject* panel = canvas->gamePanel.Get()) panel->SetActive(false);
  }
  // The bar to the next size means nothing to a launcher, and would hang over the fire buttons.
  if (platform::Image* bar = fillImage.Get()) {
    if (CharacterCanvas* panel = bar->gameObject().GetComponentInParent<CharacterCanvas>()) {
      panel->gameObject().SetActive(false);
    }
  }
  platform::Camera* mainCamera = platform::Camera::main();
  platform::Transform* camera = mainCamera ? &mainCamera->transform() : nullptr;
  platform::Transform* rig = camera ? camera->parent() : nullptr;
  if (rig && rig->childCount() > 1) rig->GetChild(1)->SetLocalEulerAngles({70.0f, -41.0f, 0.0f});
}

platform::Routine Player::CheckFail() {
  co_await platform::Wait(3.8);
  LevelDisplay* level = LevelDisplay::instance.Get();
  TargetFood* food = level ? level->target.Get() : nullptr;
  if (!food || food->takenPiece >= food->countToWin) co_return;
  if (GameManager* manager = GameManager::instance.Get()) manager->LevelComplete(false);
}

}  // namespace game
