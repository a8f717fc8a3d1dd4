/*
 * Runs the burst as a chain in which each stage starts the next. AddMoneyExplotion sends the coins
 * out, their landings call DagilmaControl, the last landing starts Cek, and the arrivals it brings
 * about call CloseAllMoney and through it Claim, which pays and starts NextLevel. Both counters
 * are compared with the size of moneyList, so that list must stay as it is once coins fly. Nothing
 * here resets the counters or flags.
 */
#include "ui/coin_explotion.h"

#include "game_flow/game_manager.h"
#include "game_flow/sound_names.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/random.h"
#include "ui/canvas_manager.h"

namespace game {

using platform::Ease;
using platform::GameObject;
namespace Tweens = platform::Tweens;

void CoinExplotion::Fields(platform::FieldList<CoinExplotion>& f) {
  f.Add("meta", &CoinExplotion::meta);
  f.Add("startPos", &CoinExplotion::startPos).Required();
  f.Add("endPos", &CoinExplotion::endPos).Required();
  f.Add("dagilma", &CoinExplotion::dagilma).Required();
  f.Add("moneyTemplate", &CoinExplotion::moneyTemplate).Required();
  f.Add("easeType", &CoinExplotion::easeType);
  f.Add("dagilanSayi", &CoinExplotion::dagilanSayi).RunTime();
  f.Add("cikanSayi", &CoinExplotion::cikanSayi).RunTime();
  f.Add("moneyList", &CoinExplotion::moneyList).RunTime();
  f.Add("pasif", &CoinExplotion::pasif).RunTime();
  f.Add("standartMoneyRotate", &CoinExplotion::standartMoneyRotate).RunTime();
  f.Add("moneyNews", &CoinExplotion::moneyNews);
  f.Add("claimMoney", &CoinExplotion::claimMoney).RunTime();
  f.Add("money", &CoinExplotion::money).RunTime();
}

void CoinExplotion::Awake() {
  Instance = this;
}

void CoinExplotion::Start() {
  if (GameObject* coin = moneyTemplate.Get()) standartMoneyRotate = coin->transform().rotation();
  // On the HUD, last among its children, so the coins fly over every other widget.
  if (CanvasManager* canvas = CanvasManager::instance.Get()) {
    transform().SetParent(&canvas->transform(), true);
  }
}

void CoinExplotion::Update() {
  if (platform::Input::GetKeyDown(platform::Key::F)) AddMoneyExplotion(20);
}

void CoinExplotion::AddMoneyExplotion(int para) {
  if (pasif) return;
  money = para;
  pasif = true;
  platform::Audio::Play(sounds::kCoins);
  GameObject* original = moneyTemplate.Get();
  platform::Transform* from = startPos.Get();
  if (original && from) {
    const glm::quat rotation = original->transform().rotation();
    moneyList.reserve(dagilma.size());
    for (const auto& entry : dagilma) {
      platform::Transform* point = entry.Get();
      // An empty scatter point makes no coin and holds nothing up, as the counters go by moneyList
      // and not dagilma: with 8 points of which 2 are empty, the sixth landing is the last.
      if (!point) continue;
      GameObject& coin = gameObject().scene().Instantiate(*original, from->position(), rotation);
      coin.transform().SetParent(from, true);
      moneyList.emplace_back(&coin);
      // The tween may finish after this component has gone; the weak handle then turns the
      // callback into a no-op.
      platform::Weak<CoinExplotion> self = this;
      Tweens::Move(coin.transform(), point->position(), platform::Random::Range(0.3f, 0.5f))
          .SetEase(easeType)
          .OnComplete([self] {
            if (CoinExplotion* burst = self.Get()) burst->DagilmaControl();
          });
      Tweens::Rotate(coin.transform(), point->rotation(), 0.3f).SetEase(Ease::Linear);
      coin.transform().SetLocalScale(glm::vec3(1.0f));
    }
  }
  // Without a coin to fly (no scatter point, no template) nothing would ever arrive: the reward
  // would go unpaid and the end screen would never leave. Pay at once instead.
  if (moneyList.empty()) Claim();
}

void CoinExplotion::DagilmaControl() {
  ++dagilanSayi;
  // The flights out last 0.3 to 0.5 s at random, so only the count can tell which landing is the
  // last.
  if (dagilanSayi == static_cast<int>(moneyList.size())) StartSequence(Cek(0.4f));
}

platform::Routine CoinExplotion::Cek(float wait) {
  co_await platform::Wait(wait);
  platform::Transform* counter = endPos.Get();
  // Without a counter the coins gather on this object instead, so that the arrivals, which pay the
  // reward, still happen.
  const glm::vec3 target = counter ? counter->position() : transform().position();
  platform::Weak<CoinExplotion> self = this;
  for (const auto& entry : moneyList) {
    GameObject* coin = entry.Get();
    if (!coin) continue;
    Tweens::Move(coin->transform(), target, platform::Random::Range(0.5f, 0.7f))
        .SetEase(Ease::Linear)
        .OnComplete([self] {
          if (CoinExplotion* burst = self.Get()) burst->CloseAllMoney();
        });
    // Turns the coin back to the template's rotation in 0.4 s, before even the shortest flight of
    // 0.5 s is over.
    Tweens::Rotate(coin->transform(), standartMoneyRotate, 0.4f).SetEase(Ease::Linear);
  }
}

void CoinExplotion::CloseAllMoney() {
  ++cikanSayi;
  if (cikanSayi == static_cast<int>(moneyList.size())) {
    for (const auto& entry : moneyList) {
      if (GameObject* coin = entry.Get()) coin->scene().Destroy(*coin);
    }
  }
  // The money rises with the first coin home, not the last.
  Claim();
}

// The amount is paid whole, not per coin: with 50 to pay and six coins, the first arrival adds 50
// and the other five return at the flag.
void CoinExplotion::Claim() {
  if (claimMoney) return;
  if (GameManager* manager = GameManager::instance.Get()) manager->ChangeMoney(true, money);
  StartSequence(NextLevel());
  claimMoney = true;
}

platform::Routine CoinExplotion::NextLevel() {
  // Counted from the first arrival. The slowest coin comes about 0.2 s later at most (0.7 against
  // 0.5 s), so all are home before the load.
  co_await platform::Wait(0.75);
  if (GameManager* manager = GameManager::instance.Get()) manager->LoadNextLevel();
}

}  // namespace game
