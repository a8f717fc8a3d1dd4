#include "ui/canvas_manager.h"

#include <string>

#include "economy/upgrade_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "game_flow/saturating.h"
#include "game_flow/save_keys.h"
#include "hole/player.h"
#include "insects/insect_so.h"
#include "phase_two/target_food.h"
#include "platform/analytics.h"
#include "platform/prefs.h"
#include "platform/tween.h"
#include "ui/bullet_slider.h"
#include "ui/coin_explotion.h"
#include "ui/fixed_number.h"
#include "ui/size_up_celebration.h"
#include "ui/tutorial.h"

namespace game {

using platform::Ease;
using platform::GameObject;
using platform::Prefs;
namespace Tweens = platform::Tweens;

void CanvasManager::Fields(platform::FieldList<CanvasManager>& f) {
  f.Add("moneyText", &CanvasManager::moneyText);
  f.Add("gamePanel", &CanvasManager::gamePanel);
  f.Add("endGamePanel", &CanvasManager::endGamePanel);
  f.Add("levelText", &CanvasManager::levelText);
  f.Add("scoreProgressPanel", &CanvasManager::scoreProgressPanel);
  f.Add("progressFillImage", &CanvasManager::progressFillImage);
  f.Add("maxScoreSlider", &CanvasManager::maxScoreSlider);
  f.Add("currentScoreSlider", &CanvasManager::currentScoreSlider);
  f.Add("maxScoreText", &CanvasManager::maxScoreText);
  f.Add("currentScoreText", &CanvasManager::currentScoreText);
  f.Add("notEnoughSizeText", &CanvasManager::notEnoughSizeText);
  f.Add("newBulletImage", &CanvasManager::newBulletImage);
  f.Add("healthBar", &CanvasManager::healthBar);
  f.Add("newWeaponBackgroundImage", &CanvasManager::newWeaponBackgroundImage);
  f.Add("newWeaponFillImage", &CanvasManager::newWeaponFillImage);
  f.Add("fillValueText", &CanvasManager::fillValueText);
  f.Add("coinText", &CanvasManager::coinText);
  f.Add("attemptText", &CanvasManager::attemptText);
  f.Add("levelCompletedText", &CanvasManager::levelCompletedText);
  f.Add("rewardText", &CanvasManager::rewardText);
  f.Add("onUiObjectParent", &CanvasManager::onUiObjectParent);
  f.Add("sizeUpText", &CanvasManager::sizeUpText);
  f.Add("timeIsUp", &CanvasManager::timeIsUp);
  f.Add("newBulletUnlockedText", &CanvasManager::newBulletUnlockedText);
  f.Add("nextBulletUnlock", &CanvasManager::nextBulletUnlock);
  f.Add("winVersion", &CanvasManager::winVersion);
  f.Add("failVersion", &CanvasManager::failVersion);
  f.Add("healthImageBar", &CanvasManager::healthImageBar);
  f.Add("bulletButtonTutorial", &CanvasManager::bulletButtonTutorial);
  f.Add("secondStageObject", &CanvasManager::secondStageObject);
  f.Add("allClearedCaption", &CanvasManager::allClearedCaption);
  f.Add("_isLevelCompleted", &CanvasManager::_isLevelCompleted).RunTime();
  f.Add("sliders", &CanvasManager::sliders);
  f.Add("bulletRewardUi", &CanvasManager::bulletRewardUi);
  f.Add("otherRewardsUi", &CanvasManager::otherRewardsUi);
  f.Add("weaponRewardUi", &CanvasManager::weaponRewardUi);
  f.Add("nextLevelButton", &CanvasManager::nextLevelButton);
  f.Add("sizeUpCelebration", &CanvasManager::sizeUpCelebration);
}

void CanvasManager::Awake() {
  instance.Claim(*this);
}

void CanvasManager::OnEnable() {
  if (platform::Slider* best = maxScoreSlider.Get()) {
    // No best marker before any level has ended.
    if (Prefs::GetInt(save_keys::kFirstGamePlayed) == 0) best->gameObject().SetActive(false);
    best->SetValueWithoutNotify(Prefs::GetFloat(save_keys::kMaxScoreSlider));
  }
  if (platform::Text* label = maxScoreText.Get()) {
    label->SetText(TwoDecimals(Prefs::GetFloat(save_keys::kMaxScore)));
  }
  if (platform::Text* label = attemptText.Get()) {
    // The stored count is of failed tries, so a level's first try reads 1.
    label->SetText("Attempt:" +
                   std::to_string(game::SaturatingAdd(Prefs::GetInt(save_keys::kAttempt), 1)));
  }
}

void CanvasManager::Start() {
  platform::Image* picture = nextBulletUnlock.Get();
  LevelDisplay* level = LevelDisplay::instance.Get();
  InsectSO* next = level ? level->bugToUnlock.Get() : nullptr;
  if (picture && next) picture->SetSprite(next->sprite);
}

void CanvasManager::Update() {
  platform::Text* label = fillValueText.Get();
  platform::Image* gauge = newWeaponFillImage.Get();
  if (!label || !gauge) return;
  // Built in a kept buffer and written only on change: this runs every frame.
  fillValueScratch_.assign("%");
  AppendTwoDecimals(fillValueScratch_, gauge->clampedFillAmount() * 100.0f);
  if (label->text != fillValueScratch_) label->SetText(fillValueScratch_);
}

void CanvasManager::UpdateMoney(int newValue) {
  platform::Text* label = moneyText.Get();
  if (!label) return;
  label->SetText(std::to_string(newValue));
  platform::Transform& t = label->transform();
  // Shakes would add up otherwise: a shake still running would keep writing its own offsets
  // over the reset and hand them to the new one as its rest pose.
  moneyShake_.Kill();
  t.SetLocalEulerAngles(glm::vec3(0.0f));
  moneyShake_ = Tweens::ShakeRotation(t, 0.2f, glm::vec3(3.6f), 6, 90.0f, true,
                                      platform::ShakeRandomness::Full);
}

void CanvasManager::ChangeProgressBar(float value, float valueLimit) {
  // A level without insect power has no share to show; keep NaN and infinities out of the store.
  const float share = valueLimit > 0.0f ? value / valueLimit : 0.0f;
  if (share > Prefs::GetFloat(save_keys::kMaxScoreSlider)) {
    // Stored at once, so a failed attempt leaves the best for the next one; the three go to the
    // file in one commit, as most pickups of a first attempt beat the best.
    Prefs::SetFloats({{save_keys::kCurrentScore, share},
                      {save_keys::kMaxScore, value},
                      {save_keys::kMaxScoreSlider, share}});
    if (platform::Text* label = maxScoreText.Get()) label->SetText(TwoDecimals(value));
    // The current bar has passed the old best.
    if (platform::Slider* best = maxScoreSlider.Get()) best->gameObject().SetActive(false);
  } else {
    Prefs::SetFloat(save_keys::kCurrentScore, share);
  }
  if (platform::Slider* current = currentScoreSlider.Get()) current->SetValueWithoutNotify(share);
  if (platform::Text* label = currentScoreText.Get()) label->SetText(TwoDecimals(value));
  if (platform::Image* bar = progressFillImage.Get()) Tweens::Fill(*bar, share, 0.4f);
}

platform::Routine CanvasManager::ShowSizeUpScale() {
  GameManager* manager = GameManager::instance.Get();
  Player* hole = manager ? manager->player.Get() : nullptr;
  SizeUpCelebration* cheer = sizeUpCelebration.Get();
  // The ring and the confetti go off at once, on the hole: they are no headline.
  if (cheer && hole) cheer->Play(hole->transform().position());
  InsectSO* unlocked =
      hole ? SizeUpCelebration::NewlySwallowable(hole->currentUpgradeIndex) : nullptr;
  platform::Weak<GameObject> badge = cheer ? cheer->unlockBadge : platform::Weak<GameObject>();
  platform::Weak<platform::Image> icon =
      cheer ? cheer->unlockIcon : platform::Weak<platform::Image>();
  const bool showBadge = unlocked && badge && icon;
  platform::Weak<GameObject> label;
  if (platform::Text* text = sizeUpText.Get()) label = &text->gameObject();
  if (!label) co_return;
  const HeadlineQueue::Ticket ticket =
      headlines.Book(kSizeUpSeconds + (showBadge ? kUnlockBadgeSeconds : 0.0), kSizeUpPatience);
  if (!ticket.granted()) co_return;
  if (ticket.wait > 0.0) co_await platform::Wait(ticket.wait);
  // Called off while waiting or showing (the countdown's end took the screen): gone at once.
  auto gone = [&] {
    if (label && headlines.Current(ticket)) return false;
    headlines.Hide(ticket, label.Get());
    headlines.Hide(ticket, badge.Get());
    return true;
  };
  if (gone()) co_return;
  HideWarning();
  headlines.Show(ticket, *label);
  co_await Tweens::Scale(label->transform(), glm::vec3(2.0f), 0.5f)
      .From(glm::vec3(0.0f))
      .SetEase(Ease::OutElastic);
  if (gone()) co_return;
  co_await Tweens::Scale(label->transform(), glm::vec3(0.0f), 0.2f);
  if (!label) co_return;
  headlines.Hide(ticket, label.Get());
  if (!showBadge || !badge || !icon || gone()) co_return;
  // Then what the growth was for: the type the hole can swallow from now on.
  icon->SetSprite(unlocked->sprite);
  headlines.Show(ticket, *badge);
  co_await Tweens::Scale(badge->transform(), glm::vec3(1.0f), 0.35f)
      .From(glm::vec3(0.0f))
      .SetEase(Ease::OutBack);
  if (gone()) co_return;
  co_await platform::Wait(0.8);
  if (gone()) co_return;
  co_await Tweens::Scale(badge->transform(), glm::vec3(0.0f), 0.2f);
  headlines.Hide(ticket, badge.Get());
}

platform::Routine CanvasManager::TimeIsUp() {
  platform::Weak<GameObject> banner = timeIsUp;
  // The end of the countdown takes the screen from whatever shows or waits: the banner up, its
  // stay and its way out, then the call to fire.
  headlines.Preempt(kTimeIsUpSeconds);
  HideWarning();
  if (banner) {
    LevelDisplay* level = LevelDisplay::instance.Get();
    const bool cleared =
        level && !level->pickableObjects().empty() &&
        level->collectedCountSoFar() >= static_cast<int>(level->pickableObjects().size());
    if (cleared && !allClearedCaption.empty()) {
      if (platform::Text* caption = banner->GetComponentInChildren<platform::Text>(true)) {
        caption->SetText(allClearedCaption);
      }
    }
    banner->SetActive(true);
    co_await Tweens::Scale(banner->transform(), glm::vec3(1.0f), 0.5f).From(glm::vec3(0.0f));
  }
  if (GameObject* bar = healthBar.Get()) {
    bar->SetActive(true);
    // Grows in 2 s after the banner is up, while the banner is already on its way out.
    Tweens::Scale(bar->transform(), glm::vec3(1.0f), 0.5f)
        .From(glm::vec3(0.0f))
        .SetEase(Ease::OutBounce)
        .SetDelay(2.0f);
  }
  co_await platform::Wait(1.2);
  if (GameObject* b = banner.Get()) {
    co_await Tweens::Scale(b->transform(), glm::vec3(0.0f), 0.5f);
  }
  // Then the call to fire, in its own turn; it leaves once read, so phase two's screen is the
  // food's.
  platform::Weak<GameObject> stage = secondStageObject;
  if (!stage) co_return;
  const HeadlineQueue::Ticket ticket = headlines.Preempt(kSecondStageSeconds + 0.3);
  headlines.Show(ticket, *stage);
  co_await Tweens::Scale(stage->transform(), glm::vec3(1.0f), 0.4f)
      .From(glm::vec3(0.0f))
      .SetEase(Ease::OutBack);
  co_await platform::Wait(kSecondStageSeconds);
  if (!stage || !headlines.Current(ticket)) co_return;
  co_await Tweens::Scale(stage->transform(), glm::vec3(0.0f), 0.3f);
  headlines.Hide(ticket, stage.Get());
}

void CanvasManager::SecondStage() {
  StartSequence(TimeIsUp());
}

void CanvasManager::NotEnoughSizeText() {
  GameObject* warning = notEnoughSizeText.Get();
  if (!warning) return;
  // Never activated or deactivated: scale zero is what hides it between warnings.
  platform::Weak<GameObject> target = warning;
  Tweens::Scale(warning->transform(), glm::vec3(1.0f), 0.5f)
      .From(glm::vec3(0.0f))
      .SetEase(Ease::OutElastic)
      .OnComplete([target] {
        if (!target) return;
        Tweens::ShakeScale(target->transform(), 0.3f, glm::vec3(0.4f), 10, 90.0f, true,
                           platform::ShakeRandomness::Full)
            .OnComplete([target] {
              if (target) Tweens::Scale(target->transform(), glm::vec3(0.0f), 0.2f);
            });
      });
}

void CanvasManager::WarnHoleTooSmall() {
  GameObject* warning = notEnoughSizeText.Get();
  const double now = platform::Time::timeAsDouble();
  // A hint, not news: it never holds up a headline, shows only while none is up, and a hole that
  // rubs along a big insect does not restart it every frame.
  if (!warning || headlines.busy() || now < warningUntil_) return;
  warningUntil_ = now + kTooSmallSeconds + 0.5;
  Tweens::KillTweensOf(warning->transform());
  NotEnoughSizeText();
}

void CanvasManager::HideWarning() {
  if (GameObject* warning = notEnoughSizeText.Get()) {
    Tweens::KillTweensOf(warning->transform());
    warning->transform().SetLocalScale(glm::vec3(0.0f));
  }
}

void CanvasManager::LevelCompleteUi(bool isLevelCompleted) {
  if (isLevelCompleted) {
    platform::Analytics::LevelCompleted();
  } else {
    platform::Analytics::LevelFailed();
  }
  Prefs::SetInt(save_keys::kFirstGamePlayed, 1);
  if (GameObject* bar = healthBar.Get()) Tweens::Scale(bar->transform(), glm::vec3(0.0f), 0.3f);
  _isLevelCompleted = isLevelCompleted;
  LevelDisplay* level = LevelDisplay::instance.Get();
  // The layout's win and fail decorations follow the outcome.
  if (GameObject* win = winVersion.Get()) win->SetActive(isLevelCompleted);
  if (GameObject* fail = failVersion.Get()) fail->SetActive(!isLevelCompleted);
  if (isLevelCompleted) {
    InsectSO* unlocked = level ? level->bugToUnlock.Get() : nullptr;
    if (platform::Image* picture = newBulletImage.Get(); picture && unlocked) {
      picture->SetSprite(unlocked->sprite);
    }
    // The next level starts with no attempts and no stale best score.
    Prefs::SetInt(save_keys::kAttempt, 0);
    Prefs::SetFloat(save_keys::kMaxScore, 0.0f);
    Prefs::SetFloat(save_keys::kMaxScoreSlider, 0.0f);
    if (GameManager* manager = GameManager::instance.Get()) {
      if (UpgradeManager* buttons = manager->upgradeManager.Get()) buttons->Reset();
    }
    if (GameObject* group = bulletRewardUi.Get()) {
      group->SetActive(true);
      group->transform().SetLocalScale(glm::vec3(0.0f));
      Tweens::Scale(group->transform(), glm::vec3(1.0f), 0.8f)
          .SetDelay(0.5f)
          .SetEase(Ease::OutBounce);
    }
    // No weapon is left to earn.
    if (Prefs::GetInt(save_keys::kUsingIndex) >= 2) {
      if (GameObject* gauge = weaponRewardUi.Get()) gauge->SetActive(false);
    }
    if (platform::Text* coins = coinText.Get()) {
      coins->SetText(std::to_string(level ? level->winCoinReward : 0));
    }
  } else {
    if (platform::Text* coins = coinText.Get()) {
      coins->SetText(std::to_string(level ? level->failCoinReward : 0));
    }
    if (GameObject* group = bulletRewardUi.Get()) group->SetActive(false);
    if (GameObject* gauge = weaponRewardUi.Get()) gauge->SetActive(false);
    if (GameObject* group = otherRewardsUi.Get()) group->SetActive(true);
    Prefs::SetInt(save_keys::kAttempt, SaturatingAdd(Prefs::GetInt(save_keys::kAttempt), 1));
    if (platform::Text* headline = levelCompletedText.Get()) {
      TargetFood* food = level ? level->target.Get() : nullptr;
      headline->SetText(std::to_string(food ? food->GetPercent() : 0) + "% FOOD \n CONSUMED ");
    }
    if (platform::Text* caption = rewardText.Get()) caption->gameObject().SetActive(false);
    if (GameObject* group = otherRewardsUi.Get()) {
      Tweens::LocalMove(group->transform(), glm::vec3(0.0f), 0.6f);
      Tweens::Scale(group->transform(), glm::vec3(1.0f), 0.8f)
          .From(glm::vec3(0.0f))
          .SetEase(Ease::OutBounce);
    }
  }
  if (platform::Text* caption = nextLevelButton.Get()) {
    caption->SetText(isLevelCompleted ? "NEXT LEVEL" : "PLAY AGAIN");
  }
  if (GameObject* panel = endGamePanel.Get()) panel->SetActive(true);
}

void CanvasManager::LevelFailedUi() {
  if (GameObject* panel = endGamePanel.Get()) panel->SetActive(true);
}

void CanvasManager::ShowOtherRewardUi() {
  if (GameObject* group = bulletRewardUi.Get()) {
    // A tap before the unlocked type has finished popping in must still put it away: its pop
    // would otherwise go on and land it over the other rewards.
    Tweens::KillTweensOf(group->transform());
    Tweens::Scale(group->transform(), glm::vec3(0.0f), 0.3f).SetEase(Ease::OutBounce);
  }
  if (GameObject* group = otherRewardsUi.Get()) {
    Tweens::KillTweensOf(group->transform());
    group->SetActive(true);
    Tweens::Scale(group->transform(), glm::vec3(1.0f), 0.6f)
        .From(glm::vec3(0.0f))
        .SetEase(Ease::OutBounce);
  }
  LevelDisplay* level = LevelDisplay::instance.Get();
  platform::Image* gauge = newWeaponFillImage.Get();
  if (level && level->isCompletingRewardWeapon) {
    if (gauge) Tweens::Fill(*gauge, 1.0f, 1.0f);
    Prefs::SetFloat(save_keys::kLastFillValue, 0.0f);
    if (GameManager* manager = GameManager::instance.Get()) manager->UnlockNewWeapon();
  } else {
    if (gauge) Tweens::Fill(*gauge, 0.5f, 1.0f);
    Prefs::SetFloat(save_keys::kLastFillValue, 0.5f);
  }
}

void CanvasManager::ClaimRewardAndLoadNextLevel() {
  LevelDisplay* level = LevelDisplay::instance.Get();
  const int reward = !level ? 0 : _isLevelCompleted ? level->winCoinReward : level->failCoinReward;
  if (CoinExplotion* burst = CoinExplotion::Instance.Get()) {
    // The burst pays and loads the next level, and refuses every start after its first.
    burst->AddMoneyExplotion(reward);
    return;
  }
  // A level without a coin burst still pays and moves on, once.
  if (rewardClaimed_) return;
  rewardClaimed_ = true;
  if (GameManager* manager = GameManager::instance.Get()) {
    manager->ChangeMoney(true, reward);
    manager->LoadNextLevel();
  }
}

void CanvasManager::StartTheGame() {
  if (GameManager* manager = GameManager::instance.Get()) manager->ToGameScreen();
}

void CanvasManager::ResetLevel() {
  if (GameManager* manager = GameManager::instance.Get()) manager->LoadSameLevel();
}

}  // namespace game
