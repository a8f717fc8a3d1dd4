#pragma once
// The autoplay bot (--autoplay): plays the way a person does, through the pointer alone.
//
// In each level scene it waits a moment, taps the button bound to StartTheGame, and once the
// level has started it holds a finger down and drags it towards the nearest insect the hole can
// swallow now (not picked, active, its type unlocked at the hole's size level), round the
// obstacles of the "Obstacles" layer. The drag is turned from the ground into the screen through
// the main camera's heading: dragging up moves the hole along it. When the only insects left are
// ones it could not reach or ones already sinking without being counted, it wiggles the hole over
// them. It lets go when phase one ends and reports the level once phase two has begun, so the
// insects that drop in during the change of phase count. In phase two it holds the fire buttons
// one after the other until every insect it can fire is out (autoplay_fire.h), and when the level
// ends by play it adds the outcome, the share of the food eaten and the insects fired to the
// report. It taps through the end screen, whatever ended the level (autoplay_end_screen.h), and
// sends the report once the coin burst has paid, with the coins and the money held then. A run
// that stops before the level ends sends it as unfinished (Finish).
//
// Everything it decides comes from the game's state and game time, so the same seed and input
// give the same play and the same report.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/autoplay_end_screen.h"
#include "app/autoplay_fire.h"
#include "app/autoplay_path.h"
#include "app/autoplay_shop.h"
#include "app/autoplay_tap.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace game {
class InsectDisplay;
class GameManager;
class JoystickController;
class Player;
}  // namespace game

namespace app {

// What one level came to. Phase one's figures are taken when phase two begins; later stages of
// the bot add their own fields, and Line() their fragments, after these.
struct AutoplayLevelReport {
  int level = 0;  // as the HUD shows it: levels won + 1
  int insectsCollected = 0;
  int insectsTotal = 0;
  float powerCollected = 0.0f;
  float powerTotal = 0.0f;
  int sizeLevel = 0;       // the hole's size level (0 = the first)
  double seconds = 0;      // game time from the start of play to the end of phase one
  UpgradeLevels upgrades;  // bought levels in force during the level
  // Phase two: "won", "lost", or "unfinished" when the run stopped first; empty before.
  std::string outcome;
  int foodPercent = 0;  // share of the food eaten, as the level-end screen shows it
  int insectsFired = 0;
  // The end screen's coin burst: whether it paid, the coins it paid and the money held after.
  bool paid = false;
  int coinsPaid = 0;
  int money = 0;

  // "autoplay: level 1: insects 14/17, power 40/44, size 3, time 58.2 s, outcome won,
  // food 100%, fired 14, coins 50, money 120"
  std::string Line() const;
};

// The screen drag (canvas units, Y up) that moves the hole along `worldDirection` (world X, Z)
// under a camera turned `yawDegrees` about the vertical axis. Same length as the direction.
glm::vec2 DragForGroundDirection(glm::vec2 worldDirection, float yawDegrees);

class AutoplayBot {
 public:
  using ReportSink = std::function<void(const AutoplayLevelReport&)>;

  enum class Stage {
    Idle,            // no level scene (the boot scene, a scene load)
    WaitingToStart,  // a level scene before play: looking for the start button
    Playing,         // phase one
    ChangingPhase,   // phase one is over; the hole is frozen until phase two begins
    Firing,          // phase two has begun: holding the fire buttons
    EndScreen,       // the level has ended: tapping through its end screen until it pays
    Done,            // the level has ended and is reported
  };

  // `upgrades`: what the bot buys before play (autoplay_shop.h).
  explicit AutoplayBot(ReportSink sink = {}, UpgradePolicy upgrades = UpgradePolicy::Cheapest);
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  // Reads the game as the last frame left it and puts this frame's pointer into `input`. Call
  // once a frame from the session's input source, after any other source.
  void Feed(platform::InputState& input);

  // Sends the report of a level still being played, as unfinished; the runner calls it when
  // the run stops.
  void Finish();

  Stage stage() const { return stage_; }
  const std::vector<AutoplayLevelReport>& reports() const { return reports_; }

 private:
  void OnLevelStarted();
  void BeginLevel(game::GameManager& manager, double now);
  void WaitForStart(platform::InputState& input, double now);
  void BeginPlay(game::GameManager& manager, double now);
  void Play(game::GameManager& manager, platform::InputState& input, double now);
  bool PhaseOneOver(game::GameManager& manager, const game::Player& hole);
  bool PhaseTwoBegun(double now) const;
  void FinishPlay(game::GameManager& manager);
  void Fire(game::GameManager& manager, platform::InputState& input, double now);
  void SendReport(const char* outcome);

  float HoleRadius(const game::Player& hole) const;
  bool Swallowable(const game::InsectDisplay& insect, int sizeLevel, double now) const;
  game::InsectDisplay* ChooseTarget(glm::vec2 hole, int sizeLevel, double now);
  // The nearest insect still to be counted that ChooseTarget passes over (set aside, or sunk
  // below the ground without being picked), or null.
  game::InsectDisplay* ChooseLeftover(glm::vec2 hole, int sizeLevel) const;
  void DriveTowards(platform::InputState& input, glm::vec2 hole, glm::vec2 goal);
  void WatchProgress(glm::vec2 hole, glm::vec2 target, double now);

  // Pointer: where the finger goes down for the drag, and the finger itself.
  glm::vec2 ChooseAnchor() const;
  float DragRadius(const game::JoystickController* joystick) const;
  void Drag(platform::InputState& input, glm::vec2 screenOffset);
  void Release(platform::InputState& input);

  ReportSink sink_;
  AutoplayShop shop_;
  std::vector<AutoplayLevelReport> reports_;
  Stage stage_ = Stage::Idle;

  // The level being played, told apart by its game manager.
  platform::ObjectId level_;
  bool started_ = false;  // LevelStarted was raised in this level
  double startTime_ = 0;
  int levelNumber_ = 0;
  bool holeWasRunning_ = false;
  double phaseOneEnd_ = 0;
  // Phase one's figures, sent when the level ends.
  AutoplayLevelReport pending_;
  bool hasPending_ = false;
  AutoplayFire fire_;
  AutoplayEndScreen endScreen_;
  std::string outcome_;  // "won" or "lost" once the level has ended by play

  // Tapping the start button: press one frame, release the next.
  HeldTap tap_;
  double nextTap_ = 0;

  bool fingerDown_ = false;
  glm::vec2 anchor_{0.0f};
  float dragRadius_ = 0.0f;
  platform::Weak<game::JoystickController> joystick_;

  std::vector<platform::Weak<game::InsectDisplay>> insects_;
  std::vector<GroundBox> footprints_;
  ObstacleMap obstacles_;
  float holeRadius_ = -1.0f;
  float groundY_ = 0.0f;
  // Scratch of the target choice, kept so that choosing allocates nothing.
  struct Candidate {
    float distanceSquared = 0.0f;
    size_t index = 0;
  };
  std::vector<Candidate> candidates_;

  platform::Weak<game::InsectDisplay> target_;
  double nextThink_ = 0;
  // Chasing one insect without getting closer for a while puts it aside for a while.
  float closest_ = 0.0f;
  double closestSince_ = 0;
  struct SetAside {
    platform::ObjectId insect;
    double until = 0;
  };
  std::vector<SetAside> setAside_;
};

}  // namespace app
