/*
 * Checks that preference values come back after their store is closed, its process is killed or
 * part of its file is damaged, and also checks the text listing, the choice of data directory and
 * the static front to the store. The on-disk tests share a pattern: a temporary directory, a store
 * in an inner scope whose end closes it, in some cases a change to the raw bytes, then a second
 * store on the same directory. Raw bytes are read or patched while no store is open, and a log
 * capture starts before the store it watches, because opening is what reports trouble.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A missing path or a directory gives an empty string instead of a failure. The DirectoryInTheWay
// case relies on this: the directory reads as empty both before and after it is moved, so the
// comparison still holds.
std::string ReadBytes(const fs::path& path) {
  if (!fs::is_regular_file(path)) return "";
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on file before the next line opens a store.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Files in `dir` whose name starts with "prefs.db.damaged-".
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  std::vector<fs::path> found;
  // The prefix also matches side files moved along with the database, such as a copy's "-wal", so
  // a caller that counts databases has to drop those first.
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("prefs.db.damaged-")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Plain float comparison calls -0.0 equal to 0.0 and a NaN unequal to itself. Comparing the bits
// tells the two zeros apart and shows that a value was stored without rounding.
std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

TEST(PreferenceStoreTest, ValuesSurviveReopen) {
  testing_support::TempDir dir;
  // Values that a detour through text or a careless conversion would spoil: a fraction with no
  // exact binary form, the sign of zero, both ends of the magnitude range, infinity and NaN.
  const float kFloats[] = {0.1f,
                           -0.0f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  LogCapture log;
  {
    PreferenceStore store(fs::path(dir.path));
    ASSERT_TRUE(store.persistent());
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    store.SetInt("overwritten", 1);
    store.SetInt("overwritten", 2);
    // Each of these two keys is written first as one kind and then as the other. The later write
    // must replace the kind as well, so after reopening the old kind reads as absent, giving 0 or
    // 0.0.
    store.SetInt("becomes float", 7);
    store.SetFloat("becomes float", 2.5f);
    store.SetFloat("becomes int", 2.5f);
    store.SetInt("becomes int", 9);
    store.SetInt("deleted", 3);
    store.DeleteKey("deleted");
    for (std::size_t i = 0; i < std::size(kFloats); ++i) {
      store.SetFloat("f" + std::to_string(i), kFloats[i]);
    }
  }
  PreferenceStore store(fs::path(dir.path));
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store.GetInt("overwritten"), 2);
  EXPECT_EQ(store.GetInt("becomes float"), 0);
  EXPECT_EQ(store.GetFloat("becomes float"), 2.5f);
  EXPECT_EQ(store.GetInt("becomes int"), 9);
  EXPECT_EQ(store.GetFloat("becomes int"), 0.0f);
  EXPECT_FALSE(store.HasKey("deleted"));
  for (std::size_t i = 0; i < std::size(kFloats); ++i) {
    const float read = store.GetFloat("f" + std::to_string(i));
    // A NaN need only come back as some NaN; its payload bits are not compared.
    if (std::isnan(kFloats[i])) {
      EXPECT_TRUE(std::isnan(read)) << "f" << i;
    } else {
      EXPECT_EQ(Bits(read), Bits(kFloats[i])) << "f" << i << " wrote " << kFloats[i];
    }
  }
  // Five int and mixed keys remain (min, max, overwritten and the two that changed kind) plus the
  // six floats, 11 in all. A leftover row of the old kind or of the deleted key would raise the
  // count.
  EXPECT_EQ(store.Entries().size(), 5 + std::size(kFloats));
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(PreferenceStoreTest, DeleteAllReachesTheFile) {
  testing_support::TempDir dir;
  {
    PreferenceStore store(fs::path(dir.path));
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    // Written after the wipe and in the same session, so it must outlast the DeleteAll when the
    // file is read again.
    store.SetInt("c", 3);
  }
  PreferenceStore store(fs::path(dir.path));
  ASSERT_EQ(store.Entries().size(), 1u);
  EXPECT_EQ(store.GetInt("c"), 3);
}

TEST(PreferenceStoreTest, AbsentKeysKindsAndCase) {
  // A store built without a directory lives in memory, so this test touches no file.
  PreferenceStore store;
  EXPECT_FALSE(store.persistent());
  store.SetInt("money", 42);
  store.SetFloat("maxScore", 0.5f);

  EXPECT_EQ(store.GetInt("never"), 0);
  EXPECT_EQ(store.GetFloat("never"), 0.0f);
  EXPECT_EQ(store.GetInt("never", 7), 7);
  EXPECT_FALSE(store.HasKey("never"));

  // A key of the other kind reads like an absent one but still exists.
  EXPECT_EQ(store.GetFloat("money"), 0.0f);
  EXPECT_EQ(store.GetInt("maxScore"), 0);
  EXPECT_TRUE(store.HasKey("money"));
  EXPECT_TRUE(store.HasKey("maxScore"));

  // Keys are case-sensitive: "Money" and "money" are separate entries, and deleting one below
  // leaves the other.
  EXPECT_EQ(store.GetInt("Money"), 0);
  EXPECT_FALSE(store.HasKey("MONEY"));
  store.SetInt("Money", 1);
  EXPECT_EQ(store.GetInt("money"), 42);

  store.DeleteKey("money");
  EXPECT_FALSE(store.HasKey("money"));
  EXPECT_EQ(store.GetInt("Money"), 1);
}

// New keys take entries the store keeps spare, and deleted keys give theirs back: a reused entry
// must carry only its new key and value, in its sorted place, in memory and in the file.
TEST(PreferenceStoreTest, NewAndDeletedKeysThroughReusedEntries) {
  testing_support::TempDir dir;
  // Long enough not to fit the small in-object buffer of common string implementations, so this
  // key also covers entries whose text is allocated separately.
  const std::string longKey(80, 'k');
  std::vector<std::string> kept;
  {
    PreferenceStore opened(fs::path(dir.path));
    // More keys than a store keeps spare, the even ones deleted and written again under new names.
    for (int i = 0; i < 40; ++i) opened.SetInt("key" + std::to_string(i), i);
    // Leaves the 20 odd keys. The next line adds 20 float keys, which can take over the entries
    // just given back.
    for (int i = 0; i < 40; i += 2) opened.DeleteKey("key" + std::to_string(i));
    for (int i = 0; i < 40; i += 2) opened.SetFloat("again" + std::to_string(i), float(i) + 0.5f);
    opened.SetInt(longKey, -1);
    // The moved-to store must carry on with both the values and the file. It is declared later, so
    // it is destroyed before the emptied one, and neither destructor may disturb what was saved.
    PreferenceStore store(std::move(opened));
    store.DeleteKey("key1");
    store.SetInt("a", 100);
    for (const PrefEntry& e : store.Entries()) kept.push_back(e.key);
  }
  PreferenceStore store(fs::path(dir.path));
  std::vector<std::string> read;
  for (const PrefEntry& e : store.Entries()) read.push_back(e.key);
  EXPECT_EQ(read, kept);
  EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
  // One "a", 19 odd keys (20 less key1), 20 "again" keys and the long key make 41.
  EXPECT_EQ(read.size(), 1u + 19u + 20u + 1u);
  EXPECT_EQ(store.GetInt("a"), 100);
  EXPECT_FALSE(store.HasKey("key0"));
  EXPECT_FALSE(store.HasKey("key1"));
  EXPECT_EQ(store.GetInt("key39"), 39);
  EXPECT_EQ(store.GetFloat("again38"), 38.5f);
  // The key holds a float, so a nonzero int here would be left over from an earlier user of the
  // entry.
  EXPECT_EQ(store.GetInt("again38"), 0);
  EXPECT_EQ(store.GetInt(longKey), -1);
}

// Rewrites the first occurrence of `from` in the file with `to` (same length).
void Patch(const fs::path& file, const std::string& from, const std::string& to) {
  std::string bytes = ReadBytes(file);
  const std::size_t at = bytes.find(from);
  // An ASSERT in a helper returns from the helper alone. The calling test goes on with the file
  // unpatched, and its later checks may fail as well.
  ASSERT_NE(at, std::string::npos) << from;
  // A different length would shift every byte after the match, and SQLite finds pages and records
  // by offset, so the damage would no longer be confined to the intended text.
  ASSERT_EQ(from.size(), to.size());
  bytes.replace(at, from.size(), to);
  WriteBytes(file, bytes);
}

// A closed, checkpointed store holding "money" = 5, as a starting point for damage.
void MakeStore(const fs::path& dir) {
  PreferenceStore store(dir);
  store.SetInt("money", 5);
}

// Sets the number SQLite keeps for the application at bytes 60 to 63 of the file header. Version 2
// is stored as 00 00 00 02.
void SetUserVersion(const fs::path& file, char version) {
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 64u);
  // The explicit length 3 is needed because a string built from the bare literal would stop at its
  // first zero byte. One byte would then replace four and move the rest of the file.
  bytes.replace(60, 4, std::string("\0\0\0", 3) + version);  // big-endian header field
  WriteBytes(file, bytes);
}

// The damage function gets an empty directory and makes its own store there first if it needs one
// to spoil.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path& dir)> damage;
};

class DamagedFileTest : public ::testing::TestWithParam<DamageCase> {};

// Each case must end the same way: one log line, the old bytes kept under a new name, and an empty
// store that still saves to disk.
TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
  testing_support::TempDir dir;
  GetParam().damage(fs::path(dir.path));
  // Taken before the store opens, since opening moves the file away; this is what the moved copy
  // is compared with later.
  const std::string damaged = ReadBytes((fs::path(dir.path) / "prefs.db"));
  fs::path wal = (fs::path(dir.path) / "prefs.db");
  // Appending with += extends the file name to "prefs.db-wal"; the / operator would name something
  // inside prefs.db.
  wal += "-wal";
  const bool had_wal = fs::exists(wal);
  const std::string wal_bytes = had_wal ? ReadBytes(wal) : "";

  LogCapture log;
  {
    PreferenceStore store(fs::path(dir.path));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find((fs::path(dir.path) / "prefs.db").string() + " is damaged"),
              std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("moved it to"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.Entries().empty());
    store.SetInt("level", 3);
  }

  std::vector<fs::path> copies = DamagedCopies(fs::path(dir.path));
  // Only the database itself should be left to count. A log moved along with it is checked
  // separately below, by adding "-wal" to the copy's name.
  std::erase_if(copies, [](const fs::path& p) {
    return p.string().ends_with("-wal") || p.string().ends_with("-shm");
  });
  ASSERT_EQ(copies.size(), 1u);
  fs::path copy = copies[0];
  EXPECT_EQ(ReadBytes(copy), damaged);
  EXPECT_NE(log.lines()[0].find(copy.string()), std::string::npos) << log.lines()[0];
  if (had_wal) {
    copy += "-wal";
    EXPECT_EQ(ReadBytes(copy), wal_bytes);
  }

  // Drops the line about the damage, so that the next check covers the second opening alone: the
  // replacement file must load without complaint.
  log.Clear();
  PreferenceStore reopened(fs::path(dir.path));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(reopened.GetInt("level"), 3);
  EXPECT_FALSE(reopened.HasKey("money"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(DamageCase{"Garbage",
                                 [](const fs::path& dir) {
                                   std::string junk(5000, '\0');
                                   // Gives 3, 10, 17 and so on, wrapping at 256, so the file does
                                   // not begin with SQLite's header text and is refused as a
                                   // database.
                                   for (std::size_t i = 0; i < junk.size(); ++i)
                                     junk[i] = char(i * 7 + 3);
                                   WriteBytes(dir / "prefs.db", junk);
                                   WriteBytes(dir / "prefs.db-wal", "not a log either");
                                 }},
                      DamageCase{"TablePageOverwritten",
                                 [](const fs::path& dir) {
                                   MakeStore(dir);
                                   std::string bytes = ReadBytes(dir / "prefs.db");
                                   ASSERT_GE(bytes.size(), 8192u);
                                   // Replaces the second 4096-byte page and leaves the first, with
                                   // the header and the schema, intact. The file still looks like
                                   // a database, and the damage shows up only when the table's
                                   // page is read.
                                   bytes.replace(4096, 4096, std::string(4096, '\xa5'));
                                   WriteBytes(dir / "prefs.db", bytes);
                                 }},
                      DamageCase{"WrongColumns",
                                 [](const fs::path& dir) {
                                   MakeStore(dir);
                                   // Edits the CREATE TABLE text that SQLite keeps in the file, so
                                   // the table has no column called "value" although the file is
                                   // otherwise well formed.
                                   Patch(dir / "prefs.db", "NOT NULL, value)", "NOT NULL, other)");
                                 }},
                      DamageCase{"OtherProgramsFile",
                                 [](const fs::path& dir) {
                                   MakeStore(dir);
                                   // Zero is what SQLite leaves in a file whose program never set
                                   // a version, so a readable table is not enough for the store to
                                   // accept the file as its own.
                                   SetUserVersion(dir / "prefs.db", 0);
                                 }},
                      DamageCase{"NewerLayout",
                                 [](const fs::path& dir) {
                                   MakeStore(dir);
                                   SetUserVersion(dir / "prefs.db", 2);
                                 }},
                      DamageCase{
                          "DirectoryInTheWay",
                          [](const fs::path& dir) { fs::create_directory(dir / "prefs.db"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceStoreTest, UnreadableEntryIsSkippedAndTheRestLoads) {
  testing_support::TempDir dir;
  {
    PreferenceStore store(fs::path(dir.path));
    store.SetInt("good", 1);
    store.SetInt("zzbad", 2);
  }
  // The row's kind text follows its key in the record.
  Patch((fs::path(dir.path) / "prefs.db"), "zzbadint", "zzbadinx");
  LogCapture log;
  PreferenceStore store(fs::path(dir.path));
  // One bad row costs one line that names its key. The file stays in place and the other rows
  // load, unlike the cases above where the whole file is given up.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find((fs::path(dir.path) / "prefs.db").string()), std::string::npos)
      << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("\"zzbad\""), std::string::npos) << log.lines()[0];
  EXPECT_TRUE(DamagedCopies(fs::path(dir.path)).empty());
  EXPECT_EQ(store.GetInt("good"), 1);
  EXPECT_FALSE(store.HasKey("zzbad"));
  store.SetInt("zzbad", 4);  // overwriting the unreadable row repairs it
  // Opened while the first store is still open, so it sees the repaired row only if the write was
  // committed when SetInt returned.
  PreferenceStore reopened(fs::path(dir.path));
  EXPECT_EQ(reopened.GetInt("zzbad"), 4);
}

TEST(PreferenceStoreTest, EmptyFileIsAFreshStore) {
  testing_support::TempDir dir;
  // SQLite takes a zero-length file as a new, empty database. It has no version either, but it
  // holds nothing to preserve, so unlike OtherProgramsFile it is used in place.
  WriteBytes((fs::path(dir.path) / "prefs.db"), "");
  LogCapture log;
  PreferenceStore store(fs::path(dir.path));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(DamagedCopies(fs::path(dir.path)).empty());
}

TEST(PreferenceStoreTest, UnwritableDirectoryFallsBackToMemory) {
  testing_support::TempDir dir;
  WriteBytes(fs::path(dir.path) / "file", "x");
  // The path runs through a regular file, so creating the directory fails even for root, which
  // permission bits would not stop.
  const fs::path unusable = fs::path(dir.path) / "file" / "data";
  LogCapture log;
  PreferenceStore store(unusable);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(unusable.string()), std::string::npos) << log.lines()[0];
  EXPECT_FALSE(store.persistent());
  store.SetInt("money", 8);
  EXPECT_EQ(store.GetInt("money"), 8);
  // Still the one line from opening: a write kept in memory adds no further message.
  EXPECT_EQ(log.lines().size(), 1u);
}

// A child runs `write(store, i)` for i = 1, 2, ... and reports each i once the call returned; the
// parent kills it in mid-stream. Returns the last i reported, or 0 after a failure.
std::int32_t WriteUntilKilled(const fs::path& dir,
                              const std::function<void(PreferenceStore&, std::int32_t)>& write) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return 0;
  }
  const pid_t child = fork();
  if (child == -1) {
    ADD_FAILURE() << "no fork";
    return 0;
  }
  if (child == 0) {
    close(fds[0]);
    // Opened after the fork, because an SQLite connection must not be carried from one process
    // into another.
    PreferenceStore store(dir);
    for (std::int32_t i = 1; i < 10'000'000; ++i) {
      write(store, i);
      // The leading :: is needed because the parameter called write hides the system call. Sending
      // i after the store call returned makes each report a promise that the write is already
      // saved. Four bytes are well under the pipe's atomic limit, so a kill cannot leave half a
      // number.
      if (::write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
    _exit(0);
  }
  // Without this the parent would hold a write end itself, and the draining loop after the kill
  // would wait forever for end of file.
  close(fds[1]);
  constexpr std::int32_t kKillAfter = 3000;  // past the first checkpoint of the log
  std::int32_t reported = 0;
  std::int32_t n = 0;
  while (reported < kKillAfter && read(fds[0], &n, sizeof n) == sizeof n) reported = n;
  // SIGKILL cannot be caught, so no destructor runs and the store gets no chance to finish or
  // checkpoint its log. Data already handed to the kernel survives, so this covers the death of a
  // process, not a power cut.
  kill(child, SIGKILL);
  while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;  // reports already in the pipe
  close(fds[0]);
  int status = 0;
  // The child must have died from this signal after enough reports. If it exited by itself, the
  // run proves nothing, so it counts as a failure and returns 0, which the callers reject.
  if (waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL ||
      reported < kKillAfter) {
    ADD_FAILURE() << "child ended early, after " << reported << " writes";
    return 0;
  }
  return reported;
}

// Every write reported must be in the file.
TEST(PreferenceStoreTest, ReturnedWritesSurviveSigkill) {
  testing_support::TempDir dir;
  const std::int32_t reported =
      WriteUntilKilled(fs::path(dir.path), [](PreferenceStore& store, std::int32_t i) {
        store.SetInt("k" + std::to_string(i), i);
        store.SetInt("counter", i);
      });
  ASSERT_GT(reported, 0);

  LogCapture log;
  PreferenceStore store(fs::path(dir.path));
  EXPECT_TRUE(log.lines().empty());
  // The child may finish another write between its last report and the kill, so the file can be
  // ahead of the reports but never behind them.
  EXPECT_GE(store.GetInt("counter"), reported);
  int missing = 0;
  for (std::int32_t i = 1; i <= reported; ++i) {
    // The short circuit increments the count only for a lost write, and the post-increment lets
    // just the first one add its own failure message. The total is checked after the loop.
    if (store.GetInt("k" + std::to_string(i)) != i && missing++ == 0) {
      ADD_FAILURE() << "write " << i << " of " << reported << " lost";
    }
  }
  EXPECT_EQ(missing, 0);
}

// Each batch reported is in the file, whole: its values never come apart.
TEST(PreferenceStoreTest, ReturnedBatchesSurviveSigkillWhole) {
  testing_support::TempDir dir;
  const std::int32_t reported =
      WriteUntilKilled(fs::path(dir.path), [](PreferenceStore& store, std::int32_t i) {
        const std::string key = "k" + std::to_string(i);
        // The three values are tied together by i, so a torn batch can be recognised. The
        // conversions are exact: i stays below 10,000,000, and a float holds whole numbers up to
        // 16,777,216 and their halves here without rounding.
        store.SetFloats({{key, float(i)}, {"best", float(i)}, {"share", float(i) / 2}});
      });
  ASSERT_GT(reported, 0);

  PreferenceStore store(fs::path(dir.path));
  // The last batch in the file may be later than the last one reported, so the values are checked
  // against each other. If best is 3010, share must be 1505 and k3010 must hold 3010.
  const float best = store.GetFloat("best");
  EXPECT_GE(best, float(reported));
  EXPECT_EQ(store.GetFloat("share"), best / 2);
  EXPECT_EQ(store.GetFloat("k" + std::to_string(std::int32_t(best))), best);
  int missing = 0;
  for (std::int32_t i = 1; i <= reported; ++i) {
    if (store.GetFloat("k" + std::to_string(i)) != float(i) && missing++ == 0) {
      ADD_FAILURE() << "batch " << i << " of " << reported << " lost";
    }
  }
  EXPECT_EQ(missing, 0);
}

// A write of the value a key holds leaves the file alone; any other write, and a whole batch,
// is one commit: one more frame in the log (the table fits in one page).
TEST(PreferenceStoreTest, UnchangedValuesAreNotWrittenAndABatchIsOneCommit) {
  testing_support::TempDir dir;
  const fs::path wal = fs::path(dir.path) / "prefs.db-wal";
  // Held in an optional so that it can be closed midway, before the file is read again.
  std::optional<PreferenceStore> store(std::in_place, fs::path(dir.path));
  ASSERT_TRUE(store->persistent());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  store->SetInt("n", 1);
  store->SetFloat("a", 1.0f);
  store->SetFloat("z", 0.0f);
  store->SetFloat("nan", nan);
  const std::uintmax_t start = fs::file_size(wal);
  store->SetFloat("a", 2.0f);
  // Measures the cost of one commit instead of assuming it; with 4096-byte pages a frame is 4096
  // plus a 24-byte header, 4120 bytes. Sizes can be compared this way only while the log grows, so
  // the test must stay short enough not to start the log over after a checkpoint.
  const std::uintmax_t frame = fs::file_size(wal) - start;
  ASSERT_GT(frame, 0u);

  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> write;
    std::uintmax_t commits;
  };
  // The cases share one store and run in order, so each depends on those before it: "the same
  // batch" costs nothing only because the previous case wrote it. The NaN and negative zero cases
  // together require comparison by bits, and the float over an int requires the kind to be
  // compared too.
  const Case cases[] = {
      {"same float", [](auto& s) { s.SetFloat("a", 2.0f); }, 0},
      {"same int", [](auto& s) { s.SetInt("n", 1); }, 0},
      {"NaN again", [&](auto& s) { s.SetFloat("nan", nan); }, 0},
      {"negative zero over zero", [](auto& s) { s.SetFloat("z", -0.0f); }, 1},
      {"a float over an int", [](auto& s) { s.SetFloat("n", 1.0f); }, 1},
      {"a batch of new keys",
       [](auto& s) {
         s.SetFloats({{"b", 3}, {"c", 3}, {"d", 3}});
       },
       1},
      {"the same batch",
       [](auto& s) {
         s.SetFloats({{"b", 3}, {"c", 3}, {"d", 3}});
       },
       0},
      {"a batch with one change",
       [](auto& s) {
         s.SetFloats({{"b", 3}, {"c", 4}, {"d", 3}});
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uintmax_t before = fs::file_size(wal);
    c.write(*store);
    // Three new keys written one by one would add three frames, where the batch may add one. The
    // sizes are unsigned, so a log that shrank would wrap to a huge number and fail here as well.
    EXPECT_EQ(fs::file_size(wal) - before, c.commits * frame);
  }

  store.reset();
  PreferenceStore reopened{fs::path(dir.path)};
  EXPECT_EQ(Bits(reopened.GetFloat("z")), Bits(-0.0f));
  EXPECT_EQ(reopened.GetFloat("n"), 1.0f);
  // The key is a float now, so the int read falls back to the given default; -1 cannot be mistaken
  // for the old value 1.
  EXPECT_EQ(reopened.GetInt("n", -1), -1);
  EXPECT_EQ(reopened.GetFloat("a"), 2.0f);
  EXPECT_EQ(reopened.GetFloat("c"), 4.0f);
  EXPECT_EQ(reopened.GetFloat("d"), 3.0f);
}

TEST(PreferenceListingTest, SortedTabSeparatedLines) {
  PreferenceStore store;
  // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is applied
  // only after the literal has been given its type.
  store.SetInt("money", -2147483647 - 1);
  store.SetFloat("maxScoreSlider", 0.1f);
  store.SetInt("level", 12);
  store.SetFloat("maxScore", 3.0f);
  store.SetFloat("lastFillValue", 1e20f);
  store.SetInt("Attempt", 0);  // upper case sorts before lower case
  // The smallest float is about 1.4e-45, but the listing uses the shortest text that reads back to
  // the same float, hence 1e-45 below.
  store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(FormatPreferenceListing(store),
            "Attempt\tint\t0\n"
            "lastFillValue\tfloat\t1e+20\n"
            "level\tint\t12\n"
            "maxScore\tfloat\t3\n"
            "maxScoreSlider\tfloat\t0.1\n"
            "money\tint\t-2147483648\n"
            "tiny\tfloat\t1e-45\n");
}

TEST(PreferenceListingTest, FloatsReadBackExactly) {
  for (const float value :
       {1.0f / 3.0f, 0.7f, 16777216.0f, 123456.79f, -2.5e-38f, std::numeric_limits<float>::max()}) {
    // The entry is filled in order: key, kind, int value, float value. The 0 is the int slot,
    // which a float line does not show.
    const std::string line = FormatPreferenceLine({"k", PrefKind::kFloat, 0, value});
    const std::string text = line.substr(std::string("k\tfloat\t").size());
    float parsed = 0.0f;
    // The end stops one short to leave out the line's newline. The pointer check then proves that
    // the whole number was parsed and not just its beginning.
    const auto result = std::from_chars(text.data(), text.data() + text.size() - 1, parsed);
    EXPECT_EQ(result.ptr, text.data() + text.size() - 1) << text;
    EXPECT_EQ(Bits(parsed), Bits(value)) << text;
  }
}

TEST(DataDirectoryTest, Resolve) {
  struct Case {
    std::optional<std::string> override_dir;
    std::string xdg, home, expected;
  };
  // An explicit directory wins and is used as given, without the "sinkhole" subdirectory. An empty
  // one counts as unset, a relative XDG path is passed over in favour of the home directory, and
  // with nothing to go on the result is an empty path.
  const Case cases[] = {
      {"/given", "/xdg", "/home/u", "/given"},
      {std::nullopt, "/xdg", "/home/u", "/xdg/sinkhole"},
      {"", "/xdg", "/home/u", "/xdg/sinkhole"},
      {std::nullopt, "", "/home/u", "/home/u/.local/share/sinkhole"},
      {std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/sinkhole"},
      {std::nullopt, "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataDirectory::Resolve(c.override_dir, {c.xdg, c.home}), fs::path(c.expected))
        << "xdg=" << c.xdg << " home=" << c.home;
  }
}

TEST(DataDirectoryTest, PrepareCreatesTheDirectoryOrSaysWhy) {
  testing_support::TempDir dir;
  // Neither "a" nor "a/b" exists yet, so the missing parents have to be created along with the
  // final directory.
  const auto made =
      DataDirectory::Prepare(std::nullopt, {(fs::path(dir.path) / "a/b").string(), ""});
  EXPECT_TRUE(made.ok()) << made.error;
  EXPECT_TRUE(fs::is_directory(fs::path(dir.path) / "a/b/sinkhole"));

  WriteBytes(fs::path(dir.path) / "file", "x");
  const auto blocked = DataDirectory::Prepare((fs::path(dir.path) / "file").string(), {});
  EXPECT_FALSE(blocked.ok());
  EXPECT_NE(blocked.error.find((fs::path(dir.path) / "file").string()), std::string::npos)
      << blocked.error;

  // With no override, XDG path or home there is no directory to prepare, and that is reported as
  // an error too.
  EXPECT_FALSE(DataDirectory::Prepare(std::nullopt, {}).ok());
}

TEST(PrefsTest, ForwardsToTheInstalledStoreOrTheProcessStore) {
  Prefs::SetInt("facade", 1);
  EXPECT_EQ(Prefs::GetInt("facade"), 1);

  PreferenceStore mine;
  // Use returns the store installed before; null means that calls were going to the process store.
  EXPECT_EQ(Prefs::Use(&mine), nullptr);
  EXPECT_FALSE(Prefs::HasKey("facade"));
  Prefs::SetFloat("share", 0.25f);
  EXPECT_EQ(mine.GetFloat("share"), 0.25f);

  // Must happen before mine goes out of scope, or the front would keep a pointer to a destroyed
  // store. The reads that follow show that the two stores never shared their keys.
  EXPECT_EQ(Prefs::Use(nullptr), &mine);
  EXPECT_EQ(Prefs::GetInt("facade"), 1);
  EXPECT_FALSE(Prefs::HasKey("share"));
  // Clears the process store, which outlives this test and would otherwise carry the key into
  // later tests in the same run.
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("facade"));
}

}  // namespace
}  // namespace platform
