// The installed program: `cmake --install` into a temporary prefix, then run from another working
// directory, as a user who never saw the checkout would.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string out;  // standard output and standard error together
};

Outcome Shell(const std::string& command) {
  Outcome r{};
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new testing_support::TempDir();
    install_ = Shell(std::string(SINKHOLE_CMAKE) + " --install " + SINKHOLE_BUILD_DIR +
                     " --prefix " + prefix_->path);
  }
  static void TearDownTestSuite() { delete prefix_; }
  void SetUp() override { ASSERT_EQ(install_.code, 0) << install_.out; }

  static fs::path Prefix() { return prefix_->path; }
  // The installed program, started from the root directory with a clean data directory.
  static Outcome Sinkhole(const std::string& args) {
    return Shell("cd / && env -u XDG_DATA_DIRS " + (Prefix() / "bin/sinkhole").string() + " " +
                 args);
  }

 private:
  static testing_support::TempDir* prefix_;
  static Outcome install_;
};
testing_support::TempDir* InstallTest::prefix_ = nullptr;
Outcome InstallTest::install_{};

TEST_F(InstallTest, LaysOutTheFilesADesktopExpects) {
  for (const char* file :
       {"bin/sinkhole", "share/sinkhole/content/build.json", "share/applications/sinkhole.desktop",
        "share/icons/hicolor/48x48/apps/sinkhole.png",
        "share/icons/hicolor/256x256/apps/sinkhole.png"}) {
    EXPECT_TRUE(fs::is_regular_file(Prefix() / file)) << file;
  }
#ifdef SINKHOLE_HAS_MAN_PAGE
  EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/man/man6/sinkhole.6.gz"));
#endif
  // The copyright file for Debian's tools, the sounds with the content, and one AppStream entry
  // for software centres.
  EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/doc/sinkhole/copyright"));
  EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/sinkhole/content/sounds/music.wav"));
  int metainfo = 0;
  if (fs::is_directory(Prefix() / "share/metainfo")) {
    for (const auto& entry : fs::directory_iterator(Prefix() / "share/metainfo")) {
      metainfo += entry.path().string().ends_with(".metainfo.xml") ? 1 : 0;
    }
  }
  EXPECT_EQ(metainfo, 1);
  std::ifstream desktop(Prefix() / "share/applications/sinkhole.desktop");
  std::string text(std::istreambuf_iterator<char>(desktop), {});
  EXPECT_NE(text.find("\nExec=sinkhole\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=sinkhole\n"), std::string::npos) << text;
}

TEST_F(InstallTest, RunsFromAnyDirectoryOnItsInstalledContent) {
  Outcome version = Sinkhole("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("sinkhole ") + SINKHOLE_VERSION + "\n");

  Outcome check = Sinkhole("--check-content");
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_EQ(check.out, "");

  testing_support::TempDir data;
  Outcome play = Sinkhole("--headless --autoplay --seconds 5 --data-dir " + data.path);
  EXPECT_EQ(play.code, 0) << play.out;
  EXPECT_TRUE(fs::exists(fs::path(data.path) / "prefs.db"));

  // A fault planted in the installed copy shows that copy is the one read, not the checkout's.
  fs::path installed = Prefix() / "share/sinkhole/content";
  fs::path build = installed / "build.json";
  std::ifstream in(build);
  std::string good(std::istreambuf_iterator<char>(in), {});
  in.close();
  std::ofstream(build) << "{";
  Outcome broken = Sinkhole("--check-content");
  std::ofstream(build) << good;
  EXPECT_EQ(broken.code, 1);
  EXPECT_EQ(broken.out.rfind(build.string() + ":", 0), 0u) << broken.out;
}

}  // namespace
