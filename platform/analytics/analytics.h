#pragma once
// Analytics client: the game reports level starts, completions and failures and relies on nothing
// coming back. Each event is appended as one JSON object per line to `analytics.jsonl` in the
// directory given to Use, for example
//   {"time":"2025-03-01T12:00:00.250Z","event":"level_started","data":{"levelsWon":2}}
// Until a directory is set (tests, tools) events go nowhere but to a live AnalyticsCapture.
// A failing write logs one line and the game goes on; events are never queued for later.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AnalyticsEvent {
  std::string name;              // "level_started", "level_completed" or "level_failed"
  std::optional<int> levelsWon;  // set for level_started only
  bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";

  // `levelsWon` counts from 0: the first level's start carries 0.
  static void LevelStarted(int levelsWon);
  static void LevelCompleted();
  static void LevelFailed();

  // Appends to `dataDir`/analytics.jsonl from now on; an empty path writes nowhere. The directory
  // is not created here (the program has made it already). Returns the directory used before, so
  // a scope can put it back.
  static std::filesystem::path Use(const std::filesystem::path& dataDir);
  static const std::filesystem::path& Directory();

  // One event as the line written for it, without the newline; `time` is the timestamp text.
  static std::string FormatLine(const AnalyticsEvent& event, std::string_view time);
  // The current UTC time as ISO 8601 with milliseconds, e.g. 2025-03-01T12:00:00.250Z.
  static std::string Timestamp();

 private:
  static void Send(const AnalyticsEvent& event);
};

// Records every event sent while alive (also when no directory is set); for tests. Captures nest:
// the innermost one records.
class AnalyticsCapture {
 public:
  AnalyticsCapture();
  ~AnalyticsCapture();
  AnalyticsCapture(const AnalyticsCapture&) = delete;
  AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  friend class Analytics;
  std::vector<AnalyticsEvent> events_;
  AnalyticsCapture* previous_;
};

}  // namespace platform
