#pragma once
// Every preference key the game reads or writes. Fixed keys stand alone; the others are a record's
// name followed directly by a suffix, with no separator, so two records of kinds that share a
// suffix must never share a name (the content check refuses it).

#include <string>
#include <string_view>

namespace game::save_keys {

// Levels won so far; the level being played is shown as this + 1.
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kMoney = "money";
// 1 once any level has ended.
inline constexpr std::string_view kFirstGamePlayed = "firstGamePlayed";
// Lost tries at the current level since the last win.
inline constexpr std::string_view kAttempt = "Attempt";
// Floats: best collected power and best collected share at the current level.
inline constexpr std::string_view kMaxScore = "maxScore";
inline constexpr std::string_view kMaxScoreSlider = "maxScoreSlider";
// Float: collected share after the latest pickup.
inline constexpr std::string_view kCurrentScore = "currentScore";
// Float: the new-weapon gauge last shown on the reward screen.
inline constexpr std::string_view kLastFillValue = "lastFillValue";
// Reward weapons unlocked so far, 0 to 2.
inline constexpr std::string_view kUsingIndex = "usingIndex";
// 1 while the player has turned the sound off with the HUD's speaker button.
inline constexpr std::string_view kSoundMuted = "soundMuted";

// Suffixes of the keys made from a record's name.
inline constexpr std::string_view kUpgradeLevelSuffix = "level";
inline constexpr std::string_view kIsUnlockedSuffix = "IsUnlocked";
inline constexpr std::string_view kTutorialCompletedSuffix = "completed";

inline std::string UpgradeLevelKey(std::string_view itemName) {
  return std::string(itemName).append(kUpgradeLevelSuffix);
}
inline std::string IsUnlockedKey(std::string_view itemName) {
  return std::string(itemName).append(kIsUnlockedSuffix);
}
inline std::string TutorialCompletedKey(std::string_view tutName) {
  return std::string(tutName).append(kTutorialCompletedSuffix);
}

}  // namespace game::save_keys
