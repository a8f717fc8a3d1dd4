#pragma once
// Debug log: one text line per call, no levels and no format beyond the line. Headless runs print
// each line to standard output exactly as written; tests install a sink to capture lines.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  static void Write(std::string_view line);

  // Replaces the sink and returns the previous one, so a scope can restore it.
  static Sink SetSink(Sink sink);

  // The default sink: the line and a newline to standard output.
  static void StdoutSink(std::string_view line);
};

// Captures every log line while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view line) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  Log::Sink previous_;
};

}  // namespace platform
