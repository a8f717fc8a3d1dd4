/*
 * Passes each log line to one process-wide sink, which is stdout until another is set. A
 * LogCapture swaps in a sink of its own and puts the former one back when destroyed, so nested
 * captures must end in the reverse order of their start.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {
Log::Sink& CurrentSink() {
  static Log::Sink sink = &Log::StdoutSink;
  return sink;
}
}  // namespace

void Log::Write(std::string_view line) {
  // An empty sink drops the line.
  if (auto& sink = CurrentSink()) sink(line);
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::StdoutSink(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

LogCapture::LogCapture() {
  // The sink holds `this`, so the capture must stay at its address while installed; meanwhile the
  // former sink gets nothing.
  previous_ = Log::SetSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace platform
