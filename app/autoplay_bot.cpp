#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "game_flow/event_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "game_flow/saturating.h"
#include "game_flow/save_keys.h"
#include "game_flow/timer.h"
#include "hole/joystick_controller.h"
#include "hole/on_change_position.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "phase_two/target_food.h"
#include "platform/geometry/polygon_collider_2d.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "ui/canvas_button_binding.h"

namespace app {
namespace {

using game::InsectDisplay;

// A person looks at the screen for a moment before pressing start, and presses again when the
// first press did not take (a button that was still fading in).
constexpr double kLookBeforeTap = 0.5;
constexpr double kTapAgainAfter = 1.5;
// How often the bot looks round for the best insect to chase.
constexpr double kThinkInterval = 0.25;
// A new insect must be this much nearer than the one chased to win it over, so the bot does not
// dither between two insects at about the same distance.
constexpr float kSwitchShare = 0.8f;
constexpr float kSwitchSlack = 0.5f;
// No progress of at least kProgressStep towards the chased insect for kPatience seconds puts it
// aside for kSetAsideFor seconds (stuck against something, or out of reach).
constexpr float kProgressStep = 0.25f;
constexpr double kPatience = 5.0;
constexpr double kSetAsideFor = 10.0;
// An insect this far under the ground is already dropping into the hole.
constexpr float kSunk = 0.3f;
// Over insects it cannot get at otherwise, the hole circles this share of its radius round them,
// once every kWigglePeriod seconds, to tip them in or shake them off what holds them.
constexpr float kWiggleShare = 0.6f;
constexpr double kWigglePeriod = 1.2;
// A level without phase roots to watch is reported this long after phase one ended (the game's
// freeze before phase two is 2.6 s).
constexpr double kPhaseChangeAtMost = 3.0;
// Radius of the hole's opening per unit of the hole's scale, for a hole without a cutter's
// outline to measure.
constexpr float kHoleRadiusPerScale = 0.6f;
// The finger's reach from the joystick's centre, canvas units: past the point where the knob
// reaches its rim (kFullTilt of that distance), else kDragRadius for a joystick it cannot read.
// The drag eases off within kEaseInDistance world units of the insect so the hole does not
// overshoot it.
constexpr float kDragRadius = 160.0f;
constexpr float kFullTilt = 1.25f;
constexpr float kShortestDrag = 40.0f;
constexpr float kEaseInDistance = 1.5f;
constexpr float kLeastDrag = 0.35f;

// Shortest plain decimal with at most two places: 40, 4.5, 12.25.
std::string Number(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", double(value));
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// The camera's heading about the vertical axis, degrees. A camera looking straight down heads
// where its top edge points.
float CameraYaw() {
  platform::Camera* camera = platform::Camera::main();
  if (!camera) return 0.0f;
  glm::vec3 f = camera->transform().forward();
  if (f.x * f.x + f.z * f.z < 1e-6f) f = camera->transform().up();
  return glm::degrees(std::atan2(f.x, f.z));
}

std::optional<glm::vec2> StartButtonCentre(const platform::Scene& scene) {
  for (game::CanvasButtonBinding* binding : scene.FindObjectsOfType<game::CanvasButtonBinding>()) {
    if (binding->action != game::CanvasButtonBinding::Action::StartTheGame) continue;
    if (!binding->isActiveAndEnabled()) continue;
    platform::Button* button = binding->GetComponent<platform::Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) continue;
    if (auto box = platform::UiSystem::Instance().BoxOf(binding->gameObject())) {
      return box->Centre();
    }
  }
  return std::nullopt;
}

}  // namespace

std::string AutoplayLevelReport::Line() const {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "autoplay: level %d: insects %d/%d, power %s/%s, size %d, time %.1f s", level,
                insectsCollected, insectsTotal, Number(powerCollected).c_str(),
                Number(powerTotal).c_str(), sizeLevel, seconds);
  std::string line = buf;
  // Fragments of later stages go here, each as ", name value".
  std::snprintf(buf, sizeof buf, ", upgrades time %d size %d power %d", upgrades.time,
                upgrades.size, upgrades.power);
  line += buf;
  if (!outcome.empty()) {
    std::snprintf(buf, sizeof buf, ", outcome %s, food %d%%, fired %d", outcome.c_str(),
                  foodPercent, insectsFired);
    line += buf;
  }
  if (paid) {
    std::snprintf(buf, sizeof buf, ", coins %d, money %d", coinsPaid, money);
    line += buf;
  }
  return line;
}

glm::vec2 DragForGroundDirection(glm::vec2 worldDirection, float yawDegrees) {
  // The joystick turns a drag (x, y) into the ground vector (x, y) rotated by the yaw; this is
  // the inverse turn.
  const float yaw = glm::radians(yawDegrees);
  const float c = std::cos(yaw), s = std::sin(yaw);
  return {worldDirection.x * c - worldDirection.y * s, worldDirection.x * s + worldDirection.y * c};
}

AutoplayBot::AutoplayBot(ReportSink sink, UpgradePolicy upgrades)
    : sink_(std::move(sink)), shop_(upgrades) {
  game::EventManager::LevelStarted.Add(this, &AutoplayBot::OnLevelStarted);
}

AutoplayBot::~AutoplayBot() {
  game::EventManager::LevelStarted.Remove(this, &AutoplayBot::OnLevelStarted);
}

void AutoplayBot::OnLevelStarted() {
  if (started_) return;
  started_ = true;
  startTime_ = platform::Time::timeAsDouble();
}

void AutoplayBot::Feed(platform::InputState& input) {
  const double now = platform::Time::timeAsDouble();
  game::GameManager* manager = game::GameManager::instance.Get();
  if (!manager) {
    Release(input);
    stage_ = Stage::Idle;
    level_ = {};
    return;
  }
  if (manager->id() != level_) BeginLevel(*manager, now);
  // Whatever ended the level, by play or by a debug key, its end screen takes the pointer.
  if (endScreen_.Feed(input, now)) {
    Release(input);
    fire_.Release(input);
    if (stage_ == Stage::Firing) Fire(*manager, input, now);
    if (stage_ == Stage::EndScreen && endScreen_.paid()) {
      SendReport(outcome_.c_str());
      stage_ = Stage::Done;
    }
    return;
  }
  switch (stage_) {
    case Stage::WaitingToStart:
      if (started_ && !tap_.held()) {
        BeginPlay(*manager, now);
        Play(*manager, input, now);
      } else {
        WaitForStart(input, now);
      }
      break;
    case Stage::Playing:
      Play(*manager, input, now);
      break;
    case Stage::ChangingPhase:
      Release(input);
      if (PhaseTwoBegun(now)) {
        FinishPlay(*manager);
        stage_ = Stage::Firing;
      }
      break;
    case Stage::Firing:
      Fire(*manager, input, now);
      break;
    case Stage::Idle:
    case Stage::EndScreen:
    case Stage::Done:
      Release(input);
      break;
  }
}

void AutoplayBot::BeginLevel(game::GameManager& manager, double now) {
  // A level left without an end by play (a debug key, a reload) still gets its line.
  if (hasPending_) SendReport(outcome_.empty() ? "unfinished" : outcome_.c_str());
  outcome_.clear();
  fire_.Reset();
  endScreen_.Reset();
  level_ = manager.id();
  stage_ = Stage::WaitingToStart;
  nextTap_ = now + kLookBeforeTap;
  started_ = false;
  holeWasRunning_ = false;
  insects_.clear();
  footprints_.clear();
  setAside_.clear();
  target_.Reset();
  holeRadius_ = -1.0f;
  shop_.Reset();
}

void AutoplayBot::WaitForStart(platform::InputState& input, double now) {
  if (tap_.Lift(input)) return;
  Release(input);
  if (now < nextTap_) return;
  // Upgrades first, through the same taps a person makes; play starts when shopping is over.
  if (game::GameManager* shopper = game::GameManager::instance.Get()) {
    if (shop_.Shop(*shopper, input, now)) return;
  }
  game::GameManager* manager = game::GameManager::instance.Get();
  auto centre = StartButtonCentre(manager->gameObject().scene());
  if (!centre) return;
  tap_.Press(input, *centre);
  nextTap_ = now + kTapAgainAfter;
}

void AutoplayBot::BeginPlay(game::GameManager& manager, double now) {
  stage_ = Stage::Playing;
  levelNumber_ = game::SaturatingAdd(platform::Prefs::GetInt(game::save_keys::kLevel), 1);
  const platform::Scene& scene = manager.gameObject().scene();
  if (game::LevelDisplay* level = game::LevelDisplay::instance.Get()) {
    for (const auto& object : level->pickableObjects()) {
      if (platform::GameObject* o = object.Get()) {
        if (InsectDisplay* insect = o->GetComponent<InsectDisplay>()) insects_.emplace_back(insect);
      }
    }
  } else {
    for (InsectDisplay* insect : scene.FindObjectsOfType<InsectDisplay>()) {
      insects_.emplace_back(insect);
    }
  }
  footprints_.clear();
  const int layer = platform::Layers::Find("Obstacles");
  if (layer >= 0) {
    std::vector<platform::Collider*> colliders;
    for (platform::GameObject* o : scene.AllActiveObjects()) {
      if (o->layer() != layer) continue;
      colliders.clear();
      o->GetComponents(colliders);
      for (platform::Collider* c : colliders) {
        if (c->isTrigger() || !c->isActiveAndEnabled()) continue;
        platform::Bounds b = c->bounds();
        if (b.extents.x <= 0.0f || b.extents.z <= 0.0f) continue;
        footprints_.push_back({{b.min().x, b.min().z}, {b.max().x, b.max().z}});
      }
    }
  }
  anchor_ = ChooseAnchor();
  joystick_ = scene.FindObjectOfType<game::JoystickController>();
  dragRadius_ = DragRadius(joystick_.Get());
  nextThink_ = now;
  if (game::Player* hole = manager.player.Get()) groundY_ = hole->transform().position().y;
}

void AutoplayBot::Play(game::GameManager& manager, platform::InputState& input, double now) {
  game::Player* hole = manager.player.Get();
  if (!hole) {
    Release(input);
    return;
  }
  if (hole->_isGameRunning) holeWasRunning_ = true;
  if (PhaseOneOver(manager, *hole)) {
    Release(input);
    // Seen at the start of the frame after the one that ended it.
    phaseOneEnd_ = now - platform::Time::deltaTime();
    stage_ = Stage::ChangingPhase;
    return;
  }

  const float radius = HoleRadius(*hole);
  if (std::abs(radius - holeRadius_) > 0.01f) {
    holeRadius_ = radius;
    obstacles_.Reset(footprints_, radius);
  }
  const glm::vec3 h = hole->transform().position();
  const glm::vec2 at(h.x, h.z);
  const int size = hole->currentUpgradeIndex;
  obstacles_.SetStart(at);

  InsectDisplay* target = target_.Get();
  if (!target || !Swallowable(*target, size, now) || now >= nextThink_) {
    target = ChooseTarget(at, size, now);
    nextThink_ = now + kThinkInterval;
  }
  if (!target) {
    InsectDisplay* left = ChooseLeftover(at, size);
    if (!left) {
      Release(input);
      return;
    }
    const glm::vec3 p = left->transform().position();
    const double turn = 2.0 * glm::pi<double>() * std::fmod(now, kWigglePeriod) / kWigglePeriod;
    const glm::vec2 circle(std::cos(turn), std::sin(turn));
    DriveTowards(input, at, glm::vec2(p.x, p.z) + circle * (kWiggleShare * holeRadius_));
    return;
  }
  const glm::vec3 t = target->transform().position();
  const glm::vec2 goal(t.x, t.z);
  WatchProgress(at, goal, now);
  DriveTowards(input, at, goal);
}

void AutoplayBot::DriveTowards(platform::InputState& input, glm::vec2 at, glm::vec2 goal) {
  const glm::vec2 leg = obstacles_.NextPoint(goal) - at;
  const float legLength = glm::length(leg);
  glm::vec2 direction(0.0f);
  if (legLength > 1e-4f) direction = leg / legLength;
  const float strength = std::clamp(glm::distance(at, goal) / kEaseInDistance, kLeastDrag, 1.0f);
  Drag(input, DragForGroundDirection(direction, CameraYaw()) * (dragRadius_ * strength));
}

float AutoplayBot::HoleRadius(const game::Player& hole) const {
  // The opening as the cutter cuts it: the outline it places and scales with the hole.
  if (game::OnChangePosition* cutter = hole.onChangePosition.Get()) {
    if (platform::PolygonCollider2D* outline = cutter->hole2DCollider.Get()) {
      float radius = 0.0f;
      if (outline->pathCount() > 0) {
        for (glm::vec2 p : outline->GetPath(0)) radius = std::max(radius, glm::length(p));
      }
      radius *= outline->transform().lossyScale().x;
      if (radius > 0.0f) return radius;
    }
  }
  return kHoleRadiusPerScale * hole.transform().lossyScale().x;
}

bool AutoplayBot::PhaseTwoBegun(double now) const {
  if (game::LevelDisplay* level = game::LevelDisplay::instance.Get()) {
    const platform::GameObject* first = level->firstPhase.Get();
    const platform::GameObject* second = level->secondPhase.Get();
    if (second && second->activeInHierarchy()) return true;
    if (first && !first->activeSelf()) return true;
    if (first || second) return false;
  }
  return now - phaseOneEnd_ >= kPhaseChangeAtMost;
}

bool AutoplayBot::PhaseOneOver(game::GameManager& manager, const game::Player& hole) {
  if (holeWasRunning_ && !hole._isGameRunning) return true;
  // The countdown switches its own object off once it has ended phase one.
  game::Timer* timer = manager.timer.Get();
  if (!timer) timer = game::Timer::instance.Get();
  return timer && !timer->gameObject().activeInHierarchy();
}

void AutoplayBot::FinishPlay(game::GameManager& manager) {
  AutoplayLevelReport report;
  report.level = levelNumber_;
  if (game::LevelDisplay* level = game::LevelDisplay::instance.Get()) {
    report.insectsCollected = level->collectedCountSoFar();
    report.insectsTotal = static_cast<int>(level->pickableObjects().size());
    report.powerCollected = level->collectedPowerSoFar();
    report.powerTotal = level->maxBulletPower;
  }
  if (game::Player* hole = manager.player.Get()) report.sizeLevel = hole->currentUpgradeIndex;
  report.upgrades = LevelsInForce(manager);
  report.seconds = std::max(0.0, phaseOneEnd_ - startTime_);
  pending_ = report;
  hasPending_ = true;
}

void AutoplayBot::Fire(game::GameManager& manager, platform::InputState& input, double now) {
  // Read while the level is this one: the share of its food eaten so far.
  if (game::LevelDisplay* level = game::LevelDisplay::instance.Get()) {
    if (game::TargetFood* food = level->target.Get()) pending_.foodPercent = food->GetPercent();
  }
  if (manager.levelEnded()) {
    fire_.Release(input);
    // Reported once the end screen's coins are paid.
    outcome_ = manager.isLevelCompleted() ? "won" : "lost";
    stage_ = Stage::EndScreen;
    return;
  }
  fire_.Feed(input, now);
}

void AutoplayBot::Finish() {
  if (hasPending_) SendReport(outcome_.empty() ? "unfinished" : outcome_.c_str());
}

void AutoplayBot::SendReport(const char* outcome) {
  hasPending_ = false;
  AutoplayLevelReport report = pending_;
  report.outcome = outcome;
  report.insectsFired = fire_.fired();
  if (endScreen_.paid()) {
    report.paid = true;
    report.coinsPaid = endScreen_.coinsPaid();
    report.money = endScreen_.moneyAfter();
  }
  reports_.push_back(report);
  if (sink_) sink_(report);
}

bool AutoplayBot::Swallowable(const InsectDisplay& insect, int sizeLevel, double now) const {
  if (!insect.gameObject().activeInHierarchy() || insect.isPicked) return false;
  // The hole's pickup takes active insects and bonus pickups; the others only fall in.
  if (!insect.isActive && !insect.isBonusPickup) return false;
  const game::InsectSO* type = insect.insectSo.Get();
  if (!type || type->levelToUnlock > sizeLevel) return false;
  if (insect.transform().position().y < groundY_ - kSunk) return false;
  for (const SetAside& s : setAside_) {
    if (s.insect == insect.id() && now < s.until) return false;
  }
  return true;
}

InsectDisplay* AutoplayBot::ChooseTarget(glm::vec2 hole, int sizeLevel, double now) {
  candidates_.clear();
  for (size_t i = 0; i < insects_.size(); ++i) {
    InsectDisplay* insect = insects_[i].Get();
    if (!insect || !Swallowable(*insect, sizeLevel, now)) continue;
    const glm::vec3 p = insect->transform().position();
    const glm::vec2 d = glm::vec2(p.x, p.z) - hole;
    candidates_.push_back({glm::dot(d, d), i});
  }
  // Nearest first; the list order breaks ties, so the choice is the same on every run.
  std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
    return a.distanceSquared != b.distanceSquared ? a.distanceSquared < b.distanceSquared
                                                  : a.index < b.index;
  });
  InsectDisplay* best = nullptr;
  float bestLength = ObstacleMap::kNoWay;
  for (const Candidate& c : candidates_) {
    // A way round obstacles is never shorter than the straight line.
    const float straight = std::sqrt(c.distanceSquared);
    if (straight >= bestLength) break;
    InsectDisplay* insect = insects_[c.index].Get();
    const glm::vec3 p = insect->transform().position();
    float length = obstacles_.WayLength({p.x, p.z});
    // Walled in by obstacles: still worth a try when nothing else is left.
    if (length == ObstacleMap::kNoWay) length = 3.0f * straight;
    if (length < bestLength) {
      bestLength = length;
      best = insect;
    }
  }
  InsectDisplay* current = target_.Get();
  if (current && current != best && Swallowable(*current, sizeLevel, now)) {
    const glm::vec3 p = current->transform().position();
    const float length = obstacles_.WayLength({p.x, p.z});
    if (length <= bestLength / kSwitchShare + kSwitchSlack) return current;
  }
  if (best != current) {
    target_ = best;
    closest_ = ObstacleMap::kNoWay;
    closestSince_ = now;
  }
  return best;
}

void AutoplayBot::WatchProgress(glm::vec2 hole, glm::vec2 target, double now) {
  const float d = glm::distance(hole, target);
  if (d < closest_ - kProgressStep) {
    closest_ = d;
    closestSince_ = now;
    return;
  }
  if (now - closestSince_ < kPatience) return;
  if (InsectDisplay* insect = target_.Get())
    setAside_.push_back({insect->id(), now + kSetAsideFor});
  std::erase_if(setAside_, [now](const SetAside& s) { return s.until <= now; });
  target_.Reset();
  nextThink_ = now;
}

InsectDisplay* AutoplayBot::ChooseLeftover(glm::vec2 hole, int sizeLevel) const {
  InsectDisplay* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& weak : insects_) {
    InsectDisplay* insect = weak.Get();
    if (!insect || !insect->gameObject().activeInHierarchy() || insect->isPicked) continue;
    if (!insect->isActive && !insect->isBonusPickup) continue;
    const game::InsectSO* type = insect->insectSo.Get();
    if (!type || type->levelToUnlock > sizeLevel) continue;
    const glm::vec3 p = insect->transform().position();
    // Fallen far below the ground: nothing the hole does up here reaches it.
    if (p.y < groundY_ - 20.0f) continue;
    const float d = glm::distance(glm::vec2(p.x, p.z), hole);
    if (!best || d < bestDistance) {
      best = insect;
      bestDistance = d;
    }
  }
  return best;
}

glm::vec2 AutoplayBot::ChooseAnchor() const {
  platform::UiSystem& ui = platform::UiSystem::Instance();
  const glm::vec2 canvas = ui.screenCanvasSize();
  // Low in the middle of the screen, where a thumb rests; elsewhere when a button lies there.
  for (glm::vec2 share : {glm::vec2(0.5f, 0.3f), glm::vec2(0.5f, 0.45f), glm::vec2(0.5f, 0.2f),
                          glm::vec2(0.3f, 0.35f), glm::vec2(0.7f, 0.35f)}) {
    const glm::vec2 p = share * canvas;
    platform::PointerHandler* handler = ui.HandlerAt(p);
    if (!handler || dynamic_cast<platform::DragArea*>(handler)) return p;
  }
  return glm::vec2(0.5f, 0.3f) * canvas;
}

float AutoplayBot::DragRadius(const game::JoystickController* joystick) const {
  const glm::vec2 canvas = platform::UiSystem::Instance().screenCanvasSize();
  const float longest = 0.4f * std::min(canvas.x, canvas.y);
  if (!joystick || joystick->sensitivity <= 0.0f) return std::min(kDragRadius, longest);
  const float fullTilt = 1.0f / joystick->sensitivity;
  float radius = kFullTilt * fullTilt;
  // Short of the distance at which the base starts to creep after the finger, when the knob
  // reaches its rim before that: the joystick then stays where the finger went down.
  const float creep = 0.95f * joystick->minToMoveJoystick;
  if (fullTilt < creep) radius = std::min(radius, creep);
  return std::clamp(radius, kShortestDrag, longest);
}

void AutoplayBot::Drag(platform::InputState& input, glm::vec2 screenOffset) {
  if (!fingerDown_) {
    // The joystick shows up under the finger first; the drag starts on the next frame.
    input.PointerDown(anchor_);
    fingerDown_ = true;
    return;
  }
  // The drag is measured from the joystick's centre as the player sees it; a base that crept
  // after the finger takes the finger along.
  glm::vec2 centre = anchor_;
  if (game::JoystickController* joystick = joystick_.Get()) {
    centre = glm::vec2(joystick->firstMousePosition);
  }
  const glm::vec2 canvas = platform::UiSystem::Instance().screenCanvasSize();
  const glm::vec2 finger = centre + screenOffset;
  if (glm::any(glm::lessThan(finger, glm::vec2(1.0f))) ||
      glm::any(glm::greaterThan(finger, canvas - 1.0f))) {
    // At the screen's edge: lift the thumb and put it down again where it started.
    Release(input);
    return;
  }
  input.PointerMove(finger);
}

void AutoplayBot::Release(platform::InputState& input) {
  if (!fingerDown_) return;
  input.PointerUp();
  fingerDown_ = false;
}

}  // namespace app
