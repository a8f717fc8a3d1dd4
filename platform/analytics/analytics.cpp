#include "platform/analytics/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/log.h"

namespace platform {
namespace {

struct State {
  std::filesystem::path directory;
  // Set after a failed write so that a disk that stays broken logs once, not on every event; a
  // good write or a new directory clears it.
  bool failureLogged = false;
  AnalyticsCapture* capture = nullptr;
};

State& state() {
  static State s;
  return s;
}

// One write() of the whole line on a descriptor opened for appending, so that a line is never
// interleaved or left half-written by another writer of the same file.
bool AppendLine(const std::filesystem::path& file, const std::string& line, std::string& error) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = true;
  ssize_t written = ::write(fd, line.data(), line.size());
  if (written != static_cast<ssize_t>(line.size())) {
    error = written < 0 ? std::strerror(errno) : "short write";
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

void Analytics::Send(const AnalyticsEvent& event) {
  State& s = state();
  if (s.capture != nullptr) s.capture->events_.push_back(event);
  if (s.directory.empty()) return;
  std::filesystem::path file = s.directory / Analytics::kFileName;
  std::string error;
  if (AppendLine(file, FormatLine(event, Timestamp()) + "\n", error)) {
    s.failureLogged = false;
    return;
  }
  if (!s.failureLogged) {
    Log::Write("analytics: " + file.string() + ": cannot append event " + event.name + ": " +
               error);
    s.failureLogged = true;
  }
}

void Analytics::LevelStarted(int levelsWon) {
  Send({"level_started", levelsWon});
}
void Analytics::LevelCompleted() {
  Send({"level_completed", std::nullopt});
}
void Analytics::LevelFailed() {
  Send({"level_failed", std::nullopt});
}

std::filesystem::path Analytics::Use(const std::filesystem::path& dataDir) {
  State& s = state();
  std::filesystem::path previous = std::move(s.directory);
  s.directory = dataDir;
  s.failureLogged = false;
  return previous;
}

const std::filesystem::path& Analytics::Directory() {
  return state().directory;
}

std::string Analytics::FormatLine(const AnalyticsEvent& event, std::string_view time) {
  // Event names and the timestamp are fixed ASCII made here, so nothing needs escaping.
  std::string line = "{\"time\":\"";
  line += time;
  line += "\",\"event\":\"";
  line += event.name;
  line += "\",\"data\":{";
  if (event.levelsWon) line += "\"levelsWon\":" + std::to_string(*event.levelsWon);
  line += "}}";
  return line;
}

std::string Analytics::Timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms));
  return text;
}

AnalyticsCapture::AnalyticsCapture() : previous_(state().capture) {
  state().capture = this;
}
AnalyticsCapture::~AnalyticsCapture() {
  state().capture = previous_;
}

}  // namespace platform
