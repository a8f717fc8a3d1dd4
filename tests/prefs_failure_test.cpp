// The store when its file cannot be used as usual: read-only, unreadable, in an unwritable
// directory, on a full disk, locked by another process, or replaced by a symbolic link. Saved
// values are never lost or moved aside for any of these, and a change that cannot be written yet
// is kept and written later.
//
// Permission cases run in a child process; as root the child drops to the "nobody" account so
// that file modes apply to it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/prefs.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kNobody = 65534;

struct ChildReport {
  std::map<std::string, std::string> values;  // what the child wrote, "key=value" per line
  std::string log;                            // the debug log lines, joined
  std::string stderr_text;
};

std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

// Runs `body` in a child (as "nobody" when the test runs as root) with its log and standard error
// captured; `body` fills the report's values.
ChildReport InChild(const std::function<void(std::map<std::string, std::string>&)>& body,
                    const std::function<void()>& before = {}) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    close(err[0]);
    dup2(err[1], 2);
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
    if (before) before();
    std::map<std::string, std::string> values;
    std::string log;
    {
      LogCapture capture;
      body(values);
      for (const std::string& line : capture.lines()) log += line + "\n";
    }
    std::string text = "log=" + std::to_string(log.size()) + "\n" + log;
    for (auto& [k, v] : values) text += k + "=" + v + "\n";
    if (write(out[1], text.data(), text.size()) < 0) _exit(2);
    fflush(stderr);
    _exit(0);
  }
  close(out[1]);
  close(err[1]);
  ChildReport report;
  std::string text = ReadAll(out[0]);
  report.stderr_text = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed: " << status;
  std::istringstream in(text);
  std::string header;
  std::getline(in, header);
  if (header.rfind("log=", 0) == 0) {
    report.log.resize(std::stoul(header.substr(4)));
    in.read(report.log.data(), static_cast<std::streamsize>(report.log.size()));
  }
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) report.values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return report;
}

// Hands the tree to the child's account (when root) so that the modes set next are what it meets.
void GiveToChild(const fs::path& dir) {
  if (geteuid() != 0) return;
  if (chown(dir.c_str(), kNobody, kNobody) != 0) return;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (lchown(e.path().c_str(), kNobody, kNobody) != 0) return;
  }
}

size_t DamagedCopies(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    n += e.path().filename().string().starts_with("prefs.db.damaged-");
  }
  return n;
}

// A closed store holding money 1200 and level 3.
void SavedGame(const fs::path& dir) {
  PreferenceStore store(dir);
  ASSERT_TRUE(store.persistent());
  store.SetInt("money", 1200);
  store.SetInt("level", 3);
}

struct BlockedCase {
  const char* name;
  std::function<void(const fs::path& dir)> block;  // run as the test's own user
  bool values_readable;
  const char* line_mentions;
};

class BlockedStoreTest : public ::testing::TestWithParam<BlockedCase> {};

// Nothing is moved aside, the values that can be read are used, one line says why progress is
// not saved, a change of this run is reported as unsaved at exit, and the file keeps its values.
TEST_P(BlockedStoreTest, ReadsWhatIsThereAndKeepsTheFile) {
  const BlockedCase& c = GetParam();
  testing_support::TempDir tmp;
  const fs::path dir = fs::path(tmp.path) / "data";
  fs::create_directory(dir);
  SavedGame(dir);
  fs::permissions(tmp.path, fs::perms::owner_all | fs::perms::others_exec);
  GiveToChild(dir);
  c.block(dir);

  ChildReport r = InChild([&](std::map<std::string, std::string>& v) {
    PreferenceStore store(dir);
    v["money"] = std::to_string(store.GetInt("money"));
    v["persistent"] = store.persistent() ? "yes" : "no";
    store.SetInt("money", 5);
    v["after"] = std::to_string(store.GetInt("money"));
  });
  fs::permissions(dir, fs::perms::owner_all);
  fs::permissions(dir / "prefs.db", fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(r.values["money"], c.values_readable ? "1200" : "0");
  EXPECT_EQ(r.values["persistent"], "no");
  EXPECT_EQ(r.values["after"], "5");
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << r.log;
  EXPECT_NE(r.log.find(c.line_mentions), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("will not be saved"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("damaged"), std::string::npos) << r.log;
  EXPECT_NE(r.stderr_text.find("not saved"), std::string::npos) << r.stderr_text;
  EXPECT_EQ(DamagedCopies(dir), 0u);

  PreferenceStore reopened(dir);
  EXPECT_EQ(reopened.GetInt("money"), 1200);
  EXPECT_EQ(reopened.GetInt("level"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedStoreTest,
    ::testing::Values(BlockedCase{"ReadOnlyFile",
                                  [](const fs::path& dir) {
                                    fs::permissions(dir / "prefs.db", fs::perms::owner_read |
                                                                          fs::perms::group_read |
                                                                          fs::perms::others_read);
                                  },
                                  true, "read-only"},
                      BlockedCase{"UnreadableFile",
                                  [](const fs::path& dir) {
                                    fs::permissions(dir / "prefs.db", fs::perms::none);
                                  },
                                  false, "cannot be read"},
                      BlockedCase{"UnwritableDirectory",
                                  [](const fs::path& dir) {
                                    fs::permissions(
                                        dir, fs::perms::owner_read | fs::perms::owner_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
                                  },
                                  true, "cannot write"}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk fills during play (a file-size limit stands in for it): the writes fail and stay
// pending, and what is still unsaved when the store closes is said on standard error. A disk
// already full at start-up is the unwritable case above.
TEST(PreferenceStoreFailureTest, FullDiskKeepsValuesAndSaysWhatWasLost) {
  testing_support::TempDir tmp;
  SavedGame(tmp.path);
  fs::permissions(tmp.path, fs::perms::all);
  GiveToChild(tmp.path);
  ChildReport r = InChild([&](std::map<std::string, std::string>& v) {
    PreferenceStore store(tmp.path);
    v["money"] = std::to_string(store.GetInt("money"));
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    for (int i = 0; i < 50; ++i) store.SetInt("money", 1200 + i);
    store.SetInt("level", 4);
    v["pending"] = std::to_string(store.pendingWrites());
    v["level"] = std::to_string(store.GetInt("level"));
  });
  EXPECT_EQ(r.values["money"], "1200");
  EXPECT_EQ(r.values["pending"], "2");
  EXPECT_EQ(r.values["level"], "4");
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << r.log;
  EXPECT_NE(r.log.find("pending"), std::string::npos) << r.log;
  EXPECT_NE(r.stderr_text.find("2 change(s) could not be saved"), std::string::npos)
      << r.stderr_text;
  PreferenceStore reopened(tmp.path);
  EXPECT_EQ(reopened.GetInt("money"), 1200);
  EXPECT_EQ(DamagedCopies(tmp.path), 0u);
}

// Another process holds the write lock for longer than the busy timeout while a level is won.
class LockHolder {
 public:
  explicit LockHolder(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  ~LockHolder() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(PreferenceStoreFailureTest, WriteBlockedByALockIsRetriedUntilItIsSaved) {
  testing_support::TempDir tmp;
  const fs::path file = fs::path(tmp.path) / "prefs.db";
  LogCapture log;
  {
    PreferenceStore store(tmp.path);
    store.SetInt("money", 10);
    LockHolder lock(file);
    store.SetInt("level", 1);  // waits for the busy timeout, then stays pending
    store.SetInt("money", 20);
    EXPECT_EQ(store.pendingWrites(), 2u);
    EXPECT_EQ(store.GetInt("level"), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"level\""), std::string::npos) << log.lines()[0];
    store.RetryPendingWrites();  // too soon: the lock is still held and the try is not due
    EXPECT_EQ(store.pendingWrites(), 2u);
    lock.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    store.RetryPendingWrites();
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(log.lines().size(), 2u);
    PreferenceStore other(tmp.path);
    EXPECT_EQ(other.GetInt("level"), 1);
    EXPECT_EQ(other.GetInt("money"), 20);
  }
  {
    // Still locked at close: the close waits longer, and the lock ends within that wait.
    std::optional<PreferenceStore> store(std::in_place, tmp.path);
    auto lock = std::make_unique<LockHolder>(file);
    store->SetInt("level", 2);
    store->DeleteKey("money");
    EXPECT_EQ(store->pendingWrites(), 2u);
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      lock->Release();
    });
    store.reset();
    release.join();
  }
  PreferenceStore reopened(tmp.path);
  EXPECT_EQ(reopened.GetInt("level"), 2);
  EXPECT_FALSE(reopened.HasKey("money"));
}

// A pickup's scores while another process holds the lock: the batch stays pending as a whole and
// reaches the file with the next try, and a value written again unchanged never waits.
TEST(PreferenceStoreFailureTest, ABlockedBatchStaysPendingWholeAndAnUnchangedValueNeverWaits) {
  testing_support::TempDir tmp;
  const fs::path file = fs::path(tmp.path) / "prefs.db";
  LogCapture log;
  {
    PreferenceStore store(tmp.path);
    store.SetFloat("best", 1.0f);
    LockHolder lock(file);
    store.SetFloat("best", 1.0f);
    store.SetFloats({{"best", 1.0f}});
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_TRUE(log.lines().empty());

    store.SetFloats({{"current", 0.5f}, {"best", 2.0f}, {"share", 0.5f}});
    EXPECT_EQ(store.pendingWrites(), 3u);
    EXPECT_EQ(store.GetFloat("best"), 2.0f);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"current\""), std::string::npos) << log.lines()[0];
    store.SetFloats({{"current", 0.75f}, {"best", 2.0f}, {"share", 0.75f}});
    EXPECT_EQ(store.pendingWrites(), 3u);
    lock.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    store.RetryPendingWrites();
    EXPECT_EQ(store.pendingWrites(), 0u);
  }
  PreferenceStore reopened(tmp.path);
  EXPECT_EQ(reopened.GetFloat("current"), 0.75f);
  EXPECT_EQ(reopened.GetFloat("best"), 2.0f);
  EXPECT_EQ(reopened.GetFloat("share"), 0.75f);
}

TEST(PreferenceStoreFailureTest, SymlinkedStoreIsNeverFollowed) {
  testing_support::TempDir tmp;
  const fs::path outside = fs::path(tmp.path) / "outside";
  const fs::path dir = fs::path(tmp.path) / "data";
  fs::create_directory(dir);
  SavedGame(outside);
  fs::create_symlink(outside / "prefs.db", dir / "prefs.db");
  LogCapture log;
  {
    PreferenceStore store(dir);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.GetInt("money"), 0);
    store.SetInt("money", 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("symbolic link"), std::string::npos) << log.lines()[0];
  }
  EXPECT_TRUE(fs::is_symlink(dir / "prefs.db"));
  EXPECT_FALSE(fs::exists(outside / "prefs.db-wal"));
  EXPECT_FALSE(fs::exists(dir / "prefs.db-wal"));
  PreferenceStore original(outside);
  EXPECT_EQ(original.GetInt("money"), 1200);

  std::string error;
  std::vector<std::string> warnings;
  EXPECT_FALSE(PreferenceStore::ReadOnly(dir, error, warnings));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;

  // A data directory reached through a link is the user's choice and works as any other.
  const fs::path linked = fs::path(tmp.path) / "linked";
  fs::create_directory_symlink(outside, linked);
  {
    PreferenceStore store(linked);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.GetInt("money"), 1200);
    store.SetInt("money", 1300);
  }
  EXPECT_EQ(PreferenceStore(outside).GetInt("money"), 1300);
}

// The listing's read: nothing made, nothing moved, and a reason when there is nothing to list.
TEST(PreferenceStoreFailureTest, ReadOnlyOpenChangesNothingOnDisk) {
  testing_support::TempDir tmp;
  const fs::path dir = fs::path(tmp.path) / "data";
  std::string error;
  std::vector<std::string> warnings;
  EXPECT_FALSE(PreferenceStore::ReadOnly(dir, error, warnings));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir));

  SavedGame(dir);
  const auto before = fs::last_write_time(dir / "prefs.db");
  auto store = PreferenceStore::ReadOnly(dir, error, warnings);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetInt("money"), 1200);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_EQ(fs::last_write_time(dir / "prefs.db"), before);

  std::ofstream(dir / "prefs.db", std::ios::trunc) << std::string(5000, 'x');
  error.clear();
  EXPECT_FALSE(PreferenceStore::ReadOnly(dir, error, warnings));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_EQ(DamagedCopies(dir), 0u);
}

}  // namespace
}  // namespace platform
