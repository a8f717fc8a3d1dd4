#pragma once
// Runs the built program as a user would, for tests: its exit code, standard output and standard
// error. SINKHOLE_BINARY is set by the build for every test program.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

struct RunResult {
  int code;
  std::string out;
  std::string err;
};

// `scratchDir` receives the captured standard error.
inline RunResult RunProgram(const std::string& args, const std::string& scratchDir) {
  std::string errFile = scratchDir + "/stderr.txt";
  std::string cmd = std::string(SINKHOLE_BINARY) + " " + args + " 2>" + errFile;
  RunResult r{};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errFile);
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  return r;
}

}  // namespace testing_support
