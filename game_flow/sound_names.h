#pragma once
// The sounds the game plays, by the name of their file under content/sounds/ (made by
// scripts/make-sounds.py). One list, so a test can hold every name against the shipped files.

#include <array>
#include <string_view>

namespace game::sounds {

inline constexpr std::string_view kSwallow = "swallow";
inline constexpr std::string_view kSizeUp = "size_up";
inline constexpr std::string_view kHalfTime = "half_time";
inline constexpr std::string_view kTick = "tick";
inline constexpr std::string_view kTimeUp = "time_up";
inline constexpr std::string_view kShot = "shot";
inline constexpr std::string_view kEat = "eat";
inline constexpr std::string_view kWin = "win";
inline constexpr std::string_view kLose = "lose";
inline constexpr std::string_view kCoins = "coins";
inline constexpr std::string_view kMusic = "music";

inline constexpr std::array kAll = {kSwallow, kSizeUp, kHalfTime, kTick,  kTimeUp, kShot,
                                    kEat,     kWin,    kLose,     kCoins, kMusic};

// Seconds before the end of the countdown from which every step ticks.
inline constexpr float kTickSeconds = 10.0f;

}  // namespace game::sounds
