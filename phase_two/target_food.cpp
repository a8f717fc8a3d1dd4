/*
 * Runs the meals of insects that reach the food and decides when the level is won. Entering the
 * trigger starts one TakeFood routine per insect, which walks it to the nearest living piece,
 * turns its power into whole pieces and bites, and then ends the meal. _eating keeps an insect
 * from starting a second meal meanwhile. The meals share pieces, takenPiece and the level's
 * firedPower, and the one that finds enough pieces taken plays the win and completes the level.
 */
#include "phase_two/target_food.h"

#include <algorithm>
#include <climits>

#include "game_flow/event_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "game_flow/sound_names.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "phase_two/end_area.h"
#include "platform/audio.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "ui/canvas_manager.h"

namespace game {

using platform::GameObject;
using platform::Routine;
using platform::Transform;
using platform::Weak;
namespace Tweens = platform::Tweens;

namespace {

constexpr double kCloseCheckInterval = 0.02;
constexpr float kHealthBarDuration = 0.2f;

float PieceMoveDuration() {
  GameManager* manager = GameManager::instance.Get();
  return manager ? manager->pieceMoveDuration : 0.0f;
}

// The power one insect brings: its type's power times the hole's power upgrade.
float PowerOf(const InsectDisplay& insect) {
  GameManager* manager = GameManager::instance.Get();
  if (!manager) return 0.0f;
  const float power = manager->GetPower(insect.insectSo.Get()).w;
  Player* hole = manager->player.Get();
  return power * (hole ? hole->extraUpgradePowerMultiplier : 0.0f);
}

// The health bar's fill: what is left of the level's power. A level without power has no share
// to show and reads empty rather than dividing by zero.
float HealthShare(const LevelDisplay& level) {
  // Written as a negated comparison so that NaN is caught as well as zero and negative values.
  // With 30 of 120 power fired the result is 0.75.
  if (!(level.maxBulletPower > 0.0f)) return 0.0f;
  return 1.0f - level.firedPower / level.maxBulletPower;
}

}  // namespace

void TargetFood::Fields(platform::FieldList<TargetFood>& f) {
  f.Add("pieces", &TargetFood::pieces).Required();
  f.Add("pieceParent", &TargetFood::pieceParent);
  f.Add("distanceChecker", &TargetFood::distanceChecker);
  f.Add("takenPiece", &TargetFood::takenPiece);
  f.Add("countToWin", &TargetFood::countToWin).RunTime();
  f.Add("foodExplodeParticleSystem", &TargetFood::foodExplodeParticleSystem);
  f.Add("tempCollected", &TargetFood::tempCollected).RunTime();
  f.Add("quarter", &TargetFood::quarter).RunTime();
  f.Add("isFinished", &TargetFood::isFinished).RunTime();
}

void TargetFood::OnEnable() {
  // Fixed here because TakeWhole erases entries from pieces as they are eaten; the shrinking list
  // could not serve as the goal.
  countToWin = static_cast<int>(pieces.size());
  quarter = static_cast<float>(pieces.size()) * 0.25f;
  // Room for a meal per insect the level could fire, so a meal starts without an allocation.
  if (LevelDisplay* level = LevelDisplay::instance.Get()) {
    _eating.reserve(level->pickableObjects().size());
  }
}

void TargetFood::OnTriggerEnter(platform::Collider& other) {
  InsectDisplay* insect = InsectDisplay::FromCollider(other);
  if (!insect || insect->isTakeFood || IsEating(insect)) return;
  // Entered before the routine starts, so that EndMeal finds the entry however soon the meal ends.
  _eating.emplace_back(insect);
  StartSequence(TakeFood(insect));
}

bool TargetFood::IsEating(const InsectDisplay* insect) const {
  for (const auto& e : _eating) {
    if (e.Get() == insect) return true;
  }
  return false;
}

void TargetFood::EndMeal(const InsectDisplay* insect) {
  // Entries of destroyed insects read null and go too.
  std::erase_if(_eating, [insect](const Weak<InsectDisplay>& e) {
    InsectDisplay* d = e.Get();
    return d == nullptr || d == insect;
  });
}

FoodPiece* TargetFood::GetClosestEatableFood(glm::vec3 otherPos) const {
  // Distances are measured from a point one unit above the given position.
  const glm::vec3 from = otherPos + glm::vec3(0.0f, 1.0f, 0.0f);
  FoodPiece* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& entry : pieces) {
    FoodPiece* piece = entry.Get();
    if (!piece || piece->isDead) continue;
    const float d = glm::distance(piece->transform().position(), from);
    // Strictly nearer only: of equal distances the earlier piece stays.
    if (!best || d < bestDistance) {
      best = piece;
      bestDistance = d;
    }
  }
  return best;
}

void TargetFood::FoodScaleEffect(GameObject& foodPiece, Transform* other, float scale) {
  (void)other;
  Transform& t = foodPiece.transform();
  // A bite's scale tween may still be running on this piece; it is stopped so that it cannot work
  // against the shrink to nothing.
  if (scale == 0.0f) Tweens::KillTweensOf(t);
  Tweens::Scale(t, glm::vec3(scale), PieceMoveDuration());
}

int TargetFood::GetPercent() const {
  LevelDisplay* level = LevelDisplay::instance.Get();
  if (!level || !(level->maxBulletPower > 0.0f)) return 0;
  const float percent = level->firedPower / level->maxBulletPower * 100.0f;
  // Catches NaN too. Together with the cap below it keeps the cast in range, since converting a
  // float that does not fit an int is undefined.
  if (!(percent > 0.0f)) return 0;
  if (percent >= static_cast<float>(INT_MAX)) return INT_MAX;
  // Truncates: 2 of 3 power fired reads 66.
  return static_cast<int>(percent);
}

void TargetFood::SendToEnd(InsectDisplay& insect) const {
  LevelDisplay* level = LevelDisplay::instance.Get();
  if (EndArea* end = level ? level->endArea.Get() : nullptr) {
    insect.WalkToPoint(end->transform().position());
  }
}

// The caller has already marked the piece dead through DamagePower; this does the counting, the
// effects and the removal from pieces.
void TargetFood::TakeWhole(FoodPiece& piece, InsectDisplay& insect, int biteIndex) {
  takenPiece += 1;
  platform::Audio::Play(sounds::kEat);
  LevelDisplay* level = LevelDisplay::instance.Get();
  CanvasManager* canvas = CanvasManager::instance.Get();
  if (platform::Image* bar = canvas ? canvas->healthImageBar.Get() : nullptr) {
    Tweens::Fill(*bar, level ? HealthShare(*level) : 0.0f, kHealthBarDuration);
  }
  tempCollected += 1;
  // With 10 pieces quarter is 2.5, so the burst comes at the third piece and the count starts
  // again from 0. The count is reset even when the burst is missing or still playing.
  if (quarter <= static_cast<float>(tempCollected)) {
    platform::ParticleSystem* burst = foodExplodeParticleSystem.Get();
    if (burst && !burst->isPlaying()) burst->Play();
    tempCollected = 0;
  }
  GameObject& object = piece.gameObject();
  // The first piece of a meal is detached from the food and carried off by the insect; later ones
  // shrink away where they are.
  if (biteIndex == 0) {
    object.transform().SetParent(nullptr, true);
    FoodScaleEffect(object, &insect.transform(), kTakenScale);
    StartSequence(insect.TakeFood(object));
  } else {
    FoodScaleEffect(object, &insect.transform(), 0.0f);
  }
  std::erase_if(pieces, [&piece](const Weak<FoodPiece>& e) { return e.Get() == &piece; });
}

void TargetFood::Bite(FoodPiece& piece, InsectDisplay& insect, float power) {
  // The caller makes sure that power is below the piece's health, so the piece survives and stays
  // in pieces for the next insect.
  piece.DamagePower(power);
  // A bite is a smaller crunch than a whole piece.
  platform::Audio::Play(sounds::kEat, 1.2f, 0.6f);
  GameObject& object = piece.gameObject();
  FoodScaleEffect(object, &insect.transform(), kBittenScale);
  // An insect that already has food gets no copy; the piece still loses health and shrinks.
  if (insect.isTakeFood) return;
  const Transform& t = object.transform();
  // The copy is the insect's to carry: it is no piece of the food.
  GameObject& copy = gameObject().scene().Instantiate(object, t.position(), t.rotation());
  copy.transform().SetLocalScale(t.localScale());
  FoodScaleEffect(copy, &insect.transform(), kBittenScale);
  StartSequence(insect.TakeFood(copy));
}

void TargetFood::Win() {
  EventManager::LevelEnded.Raise();
  // Set before TakeFood waits again, so another meal ending during the win delay stops at its own
  // isFinished test.
  isFinished = true;
  platform::Audio::Play(sounds::kWin);
  for (const auto& entry : pieces) {
    if (FoodPiece* piece = entry.Get()) {
      Tweens::Scale(piece->transform(), glm::vec3(0.0f), kFinalShrink);
    }
  }
}

// Takes a weak handle by value because the insect may be destroyed during any wait; the raw
// pointer is fetched again after each one before it is used.
Routine TargetFood::TakeFood(Weak<InsectDisplay> eater) {
  InsectDisplay* insect = eater.Get();
  FoodPiece* first = insect ? GetClosestEatableFood(insect->transform().position()) : nullptr;
  if (!first) {
    if (insect) SendToEnd(*insect);
    EndMeal(insect);
    co_return;
  }
  StartSequence(insect->GoAndEat(*first));

  while (!insect->isGetCloseToFood) {
    co_await platform::Wait(kCloseCheckInterval);
    co_await platform::NextFrame();
    insect = eater.Get();
    if (!insect) {
      // Null matches no living insect, so this clears just the entries of destroyed ones, this
      // meal's among them.
      EndMeal(nullptr);
      co_return;
    }
  }

  float power = PowerOf(*insect);
  // The whole power is credited before the first bite, so the health bar drops by the full meal at
  // its first whole piece, and power left over when the food runs out is counted too.
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->firedPower += power;
  int biteIndex = 0;
  // One piece per frame. With power 5 against pieces of health 3 and 4, the first is eaten whole,
  // the remaining 2 bites the second down to 2, and the meal is over.
  while (power > 0.0f) {
    FoodPiece* piece = GetClosestEatableFood(insect->transform().position());
    if (!piece) {
      SendToEnd(*insect);
      break;
    }
    if (power >= piece->health) {
      // Copied first because DamagePower brings piece->health to 0, and subtracting that would
      // leave the power untouched.
      const float health = piece->health;
      piece->DamagePower(health);
      power -= health;
      TakeWhole(*piece, *insect, biteIndex);
    } else {
      Bite(*piece, *insect, power);
      power = 0.0f;
    }
    biteIndex += 1;
    co_await platform::NextFrame();
    insect = eater.Get();
    if (!insect) break;
    if (!insect->isTakeFood) SendToEnd(*insect);
  }
  // insect is null here when it was destroyed during the meal; its entry then goes as an expired
  // one, and the win test below still runs for the pieces it took.
  EndMeal(insect);

  if (takenPiece < countToWin || isFinished) co_return;
  Win();
  co_await platform::Wait(kWinDelay);
  // Looked up after the delay, as the level may have gone while the routine waited.
  LevelDisplay* level = LevelDisplay::instance.Get();
  if (EndArea* end = level ? level->endArea.Get() : nullptr) end->EndGameEffect();
  if (GameManager* manager = GameManager::instance.Get()) manager->LevelComplete(true);
}

}  // namespace game
