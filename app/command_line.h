#pragma once
// The program's command line: parsed into options, or one error line for standard error.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool prefs = false;
  std::optional<double> seconds;
  std::optional<long> frames;
  unsigned seed = 1;
  std::optional<std::string> inputFile;
  std::optional<std::string> dataDir;
  bool autoplay = false;
  std::optional<int> scene;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
