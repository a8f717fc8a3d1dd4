#pragma once
// A fresh directory under /tmp for one test's saved data, removed with everything in it when the
// test ends.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_support {

struct TempDir {
  std::string path;
  TempDir() {
    char pattern[] = "/tmp/sinkhole-test-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace testing_support
