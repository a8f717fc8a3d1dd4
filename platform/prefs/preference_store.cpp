#include "platform/prefs/preference_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/log.h"
#include "platform/prefs/sqlite_heap.h"

namespace platform {
namespace {

// Bumped when the table changes; a file with another number is not read, so an older build never
// misreads a newer store (it moves it aside and keeps it instead).
constexpr int kLayoutVersion = 1;
constexpr const char* kCreateSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelectSql = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsertIntSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'int', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kUpsertFloatSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'float', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kBeginSql = "BEGIN IMMEDIATE";
constexpr const char* kCommitSql = "COMMIT";
constexpr const char* kRollbackSql = "ROLLBACK";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

// Another process (a second game, `sinkhole --prefs`) holds the write lock only for the few
// microseconds of a commit, so a short wait covers it without stalling a frame noticeably. A
// longer hold makes the write pending; it is retried later, and at close with a longer wait.
constexpr int kBusyTimeoutMs = 100;
constexpr int kClosingBusyTimeoutMs = 2000;
constexpr auto kRetryInterval = std::chrono::seconds(1);

constexpr std::string_view kNotSaved = "; preferences will not be saved this run";

// Enough for the keys a level writes that a fresh save lacks; their keys are long enough for
// any of the game's keys to fit without a new buffer.
constexpr std::size_t kSpareEntries = 16;
constexpr std::size_t kSpareKeyRoom = 48;

constexpr std::string_view kReadOnlyNote =
    "; the saved values are used, but progress will not be saved this run";

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Log lines stay one line whatever SQLite's messages or a key contain.
void WriteLine(std::string line) {
  for (char& c : line) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  Log::Write(line);
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  out.append(text);
  out += '"';
  return out;
}

// The file, or one of its side files, as a symbolic link: a link is never followed, so the store
// cannot be made to write outside the data directory.
std::optional<std::filesystem::path> SymlinkAmong(const std::filesystem::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path p = file;
    p += suffix;
    struct stat st;
    if (lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return p;
  }
  return std::nullopt;
}

bool Exists(const std::filesystem::path& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Renames `file` (and its -wal and -shm) to `file`.damaged-<unix time>, never overwriting an
// earlier one. Returns the new name, or nullopt with `error` set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
  fs::path target;
  for (int n = 0;; ++n) {
    target = file;
    target += ".damaged-" + stamp;
    if (n > 0) target += "-" + std::to_string(n);
    fs::path target_wal = target;
    target_wal += "-wal";
    if (!fs::exists(fs::symlink_status(target, ec)) &&
        !fs::exists(fs::symlink_status(target_wal, ec))) {
      break;
    }
  }
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = file;
    side += suffix;
    if (!fs::exists(fs::symlink_status(side, ec))) continue;
    fs::path side_target = target;
    side_target += suffix;
    fs::rename(side, side_target, ec);
    // A log left beside a new file would be replayed into it. The index (-shm) is rebuilt from
    // the log by SQLite, so a stale one does no harm.
    if (ec && std::strcmp(suffix, "-wal") == 0) {
      error = "its log " + side.string() + " stayed behind: " + ec.message() +
              "; the file itself is now " + target.string();
      return std::nullopt;
    }
  }
  return target;
}

}  // namespace

// The SQLite side of a file-backed store: the connection, its prepared statements, and the writes
// that failed and wait for another try.
class PreferenceStore::Database {
 public:
  enum class Mode {
    kReadWrite,  // the game's store
    kReadOnly,   // values only: the file or its directory cannot be written
    kListing,    // values only, and nothing on disk may change (no side files made)
    kImmutable,  // values only, from the file alone: its log cannot be read without writing
  };
  struct OpenError {
    bool damaged = false;  // the file's content is at fault, so it is to be moved aside
    bool readable = true;  // false when the file could not even be read
    std::string reason;
  };

  // Opens and checks `file`, loading its entries into `cache`. On failure returns null with
  // `error` filled; `cache` may then hold entries read before the failure. `note` tells of
  // entries that could not be read and were skipped. A read-only mode returns null too once the
  // entries are loaded (there is nothing to write through), with an empty `error.reason`.
  static std::unique_ptr<Database> Open(const std::filesystem::path& file, Cache& cache,
                                        OpenError& error, std::string& note, Mode mode);

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    if (!pending_.empty() || pending_delete_all_) {
      sqlite3_busy_timeout(db_, kClosingBusyTimeoutMs);
      if (!Flush()) {
        // The log may no longer be seen by the player: standard error is.
        std::string line = "prefs: " + std::to_string(PendingCount()) +
                           " change(s) could not be saved to " + file_.string() + " (" +
                           last_error_ + ") and are lost";
        for (char& c : line) {
          if (c == '\n' || c == '\r') c = ' ';
        }
        std::fprintf(stderr, "%s\n", line.c_str());
      }
    }
    for (sqlite3_stmt* s :
         {upsert_int_, upsert_float_, delete_, delete_all_, begin_, commit_, rollback_}) {
      sqlite3_finalize(s);
    }
    sqlite3_close_v2(db_);
  }

  void Write(std::string_view key, const Value& value) {
    if (Idle() && Step(value, key)) return;
    Queue(key, value);
  }
  // The values in one transaction: committed together, or all kept for a later try.
  void WriteFloats(std::initializer_list<FloatWrite> writes) {
    if (Idle() && Run(begin_)) {
      bool ok = true;
      for (const FloatWrite& w : writes) {
        ok = ok && Step(Value{PrefKind::kFloat, 0, w.value}, w.key);
      }
      if (ok && Run(commit_)) return;
      // A commit that failed (the lock busy) leaves the transaction open.
      if (!sqlite3_get_autocommit(db_)) Run(rollback_);
    }
    const bool first = Idle();
    for (const FloatWrite& w : writes) Keep(w.key, Value{PrefKind::kFloat, 0, w.value});
    AfterKept(first, [&] {
      return std::to_string(writes.size()) + " keys, the first " +
             Quoted(writes.size() > 0 ? writes.begin()->key : "");
    });
  }
  void Delete(std::string_view key) {
    if (Idle() && StepDelete(key)) return;
    Queue(key, std::nullopt);
  }
  void DeleteAll() {
    pending_.clear();
    pending_delete_all_ = true;
    if (!Flush()) Failed("the deletion of all keys");
  }

  std::size_t PendingCount() const { return pending_.size() + (pending_delete_all_ ? 1 : 0); }
  void RetryIfDue() {
    if (Idle() || std::chrono::steady_clock::now() - last_try_ < kRetryInterval) return;
    if (Flush()) Recovered();
  }

 private:
  explicit Database(std::filesystem::path file) : file_(std::move(file)) {}

  bool Idle() const { return pending_.empty() && !pending_delete_all_; }

  // One statement on its own (autocommit): the common case, with no allocation.
  bool Step(const Value& value, std::string_view key) {
    sqlite3_stmt* stmt = value.kind == PrefKind::kInt ? upsert_int_ : upsert_float_;
    BindKey(stmt, key);
    if (value.kind == PrefKind::kInt) {
      sqlite3_bind_int(stmt, 2, value.int_value);
    } else {
      // SQLite stores a NaN as NULL; loading maps a NULL float back to NaN.
      sqlite3_bind_double(stmt, 2, static_cast<double>(value.float_value));
    }
    return Run(stmt);
  }
  bool StepDelete(std::string_view key) {
    BindKey(delete_, key);
    return Run(delete_);
  }
  bool Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) return true;
    last_error_ = sqlite3_errmsg(db_);
    return false;
  }

  // Keeps the change for a later try (the newest change of a key replaces an older one), tries
  // at once when it was not the first to fail.
  void Queue(std::string_view key, std::optional<Value> value) {
    const bool first = Idle();
    Keep(key, value);
    AfterKept(first, [&] { return "key " + Quoted(key); });
  }

  // After changes were kept for later: the first failure is reported (`what` names the
  // changes), and while others wait the whole set is tried again now and then.
  template <class What>
  void AfterKept(bool first, const What& what) {
    if (first) {
      Failed(what());
      return;
    }
    if (std::chrono::steady_clock::now() - last_try_ >= kRetryInterval && Flush()) Recovered();
  }

  void Keep(std::string_view key, std::optional<Value> value) {
    if (const auto it = pending_.find(key); it != pending_.end()) {
      it->second = value;
    } else {
      pending_.emplace(std::string(key), value);
    }
  }

  // Every pending change in one transaction; false (and all of them kept) when any fails.
  bool Flush() {
    last_try_ = std::chrono::steady_clock::now();
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      last_error_ = sqlite3_errmsg(db_);
      return false;
    }
    bool ok = !pending_delete_all_ || Run(delete_all_);
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
      ok = it->second ? Step(*it->second, it->first) : StepDelete(it->first);
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
      pending_.clear();
      pending_delete_all_ = false;
      return true;
    }
    if (ok) last_error_ = sqlite3_errmsg(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

  void Failed(const std::string& what) {
    if (Idle()) return;
    WriteLine("prefs: could not save " + what + " to " + file_.string() + " (" + last_error_ +
              "); it stays pending and is tried again");
  }
  void Recovered() { WriteLine("prefs: saved the pending changes to " + file_.string()); }

  bool Fail(OpenError& error, int rc, std::string_view context = {}) const {
    error.damaged = IsDamage(rc);
    error.reason = std::string(context) + sqlite3_errmsg(db_);
    return false;
  }
  bool Exec(const char* sql, OpenError& error) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || Fail(error, rc);
  }
  bool Prepare(const char* sql, sqlite3_stmt** stmt, OpenError& error, bool schema_check) {
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc == SQLITE_OK) return true;
    Fail(error, rc, schema_check ? "the prefs table has the wrong layout: " : "");
    // A statement of ours that does not compile against the file's table means the table is not
    // the one we made.
    if (schema_check && (rc & 0xff) == SQLITE_ERROR) error.damaged = true;
    return false;
  }
  // Runs a query of one row and one integer column.
  bool QueryInt(const char* sql, std::int64_t& out, OpenError& error) {
    sqlite3_stmt* stmt = nullptr;
    if (!Prepare(sql, &stmt, error, false)) return false;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) out = sqlite3_column_int64(stmt, 0);
    const bool ok = rc == SQLITE_ROW || Fail(error, rc);
    sqlite3_finalize(stmt);
    return ok;
  }
  void KeepLogOnClose(bool keep) {
    int persist = keep ? 1 : 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
  }
  bool CheckLayout(Mode mode, OpenError& error);
  bool CheckIntegrity(OpenError& error);
  bool LoadEntries(Cache& cache, OpenError& error, std::string& note);

  void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    // The key outlives the step, and the statement is reset before the caller returns.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_int_ = nullptr;
  sqlite3_stmt* upsert_float_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* delete_all_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  // Changes not yet in the file, by key; nullopt for a deletion.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool pending_delete_all_ = false;
  std::chrono::steady_clock::time_point last_try_{};
  std::string last_error_;
};

std::unique_ptr<PreferenceStore::Database> PreferenceStore::Database::Open(
    const std::filesystem::path& file, Cache& cache, OpenError& error, std::string& note,
    Mode mode) {
  namespace fs = std::filesystem;
  const bool writing = mode == Mode::kReadWrite;
  std::error_code ec;
  if (Exists(file)) {
    if (!fs::is_regular_file(fs::status(file, ec))) {
      error = {true, true, "it is not a regular file"};
      return nullptr;
    }
    if (access(file.c_str(), R_OK) != 0) {
      error = {false, false, std::string("it cannot be read: ") + std::strerror(errno)};
      return nullptr;
    }
  } else if (!writing) {
    error = {false, false, "it does not exist"};
    return nullptr;
  }

  std::unique_ptr<Database> d(new Database(file));
  // SQLite's no-follow refuses a link anywhere in the path, but a data directory reached through
  // a link (a home folder moved to another disk) is the user's choice: the directory is resolved
  // here and only the file itself may not be a link.
  std::error_code dir_ec;
  const fs::path dir = fs::canonical(file.has_parent_path() ? file.parent_path() : ".", dir_ec);
  const fs::path opened = dir_ec ? file : dir / file.filename();
  std::string uri = "file:";
  for (const char c : opened.string()) {
    // The characters a URI path must escape; the rest of the name is taken as it is.
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  if (writing) {
    flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  } else {
    flags |= SQLITE_OPEN_READONLY;
    // Without a log beside it the file holds every value, and an immutable open reads it without
    // making the side files that a directory we may not (or must not) write would refuse.
    fs::path wal = file;
    wal += "-wal";
    if (mode == Mode::kImmutable || !Exists(wal)) uri += "?immutable=1";
  }
  InstallSqliteHeap();
  const int rc = sqlite3_open_v2(uri.c_str(), &d->db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    error.damaged = IsDamage(rc);
    error.reason = d->db_ != nullptr ? sqlite3_errmsg(d->db_) : sqlite3_errstr(rc);
    return nullptr;
  }
  // Opening happens once, before play: it may wait longer for another process's lock than a
  // write during play does.
  sqlite3_busy_timeout(d->db_, kClosingBusyTimeoutMs);
  // Until the file has passed its checks, closing must leave a log that may hold the last writes
  // exactly as it is, neither folded into a damaged file nor deleted, so that moving aside keeps
  // it. Both are switched back once the file is known to be good.
  d->KeepLogOnClose(true);

  // synchronous=OFF: no fsync anywhere, so the frame thread never waits for the disk; a commit is
  // still handed to the OS before it returns, which is what surviving a killed process needs. It
  // comes first so that switching a new file to WAL does not sync either. WAL: a commit appends
  // one page to the log instead of rewriting pages in place, and readers in other processes
  // (`sinkhole --prefs`) do not block it.
  if (writing &&
      !d->Exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL; PRAGMA temp_store = MEMORY",
               error)) {
    return nullptr;
  }
  if (!d->Exec(writing ? "BEGIN IMMEDIATE" : "BEGIN", error) || !d->CheckLayout(mode, error) ||
      !d->CheckIntegrity(error) || !d->LoadEntries(cache, error, note) ||
      !d->Exec("COMMIT", error)) {
    return nullptr;
  }
  if (!writing) {
    error = {false, true, ""};
    return nullptr;
  }
  if (sqlite3_db_readonly(d->db_, "main") == 1) {
    // Only the write permission is missing: the values just read serve this run.
    error = {false, true, "it is read-only"};
    return nullptr;
  }
  d->KeepLogOnClose(false);
  sqlite3_busy_timeout(d->db_, kBusyTimeoutMs);
  return d;
}

bool PreferenceStore::Database::CheckLayout(Mode mode, OpenError& error) {
  std::int64_t version = 0;
  std::int64_t objects = 0;
  if (!QueryInt("PRAGMA user_version", version, error) ||
      !QueryInt("SELECT count(*) FROM sqlite_schema", objects, error)) {
    return false;
  }
  if (version == 0 && objects == 0) {
    if (mode != Mode::kReadWrite) return true;  // an empty file: no values
    const std::string set_version = "PRAGMA user_version = " + std::to_string(kLayoutVersion);
    if (!Exec(kCreateSql, error) || !Exec(set_version.c_str(), error)) return false;
  } else if (version == 0) {
    error = {true, true, "it is an SQLite file of some other program"};
    return false;
  } else if (version > kLayoutVersion) {
    error = {true, true,
             "it was made by a newer version of the game (layout " + std::to_string(version) + ")"};
    return false;
  } else if (version != kLayoutVersion) {
    error = {true, true, "unknown layout version " + std::to_string(version)};
    return false;
  }
  if (mode != Mode::kReadWrite) {
    // Statements that write cannot be compiled against an immutable file; the select below
    // checks the columns.
    return true;
  }
  return Prepare(kUpsertIntSql, &upsert_int_, error, true) &&
         Prepare(kUpsertFloatSql, &upsert_float_, error, true) &&
         Prepare(kDeleteSql, &delete_, error, true) &&
         Prepare(kDeleteAllSql, &delete_all_, error, true) &&
         Prepare(kBeginSql, &begin_, error, false) && Prepare(kCommitSql, &commit_, error, false) &&
         Prepare(kRollbackSql, &rollback_, error, false);
}
bool PreferenceStore::Database::CheckIntegrity(OpenError& error) {
  // Pages that a plain read of the table never visits (free pages, the schema) can be broken as
  // well; on a file this small the check costs well under a millisecond.
  sqlite3_stmt* stmt = nullptr;
  if (!Prepare("PRAGMA quick_check(1)", &stmt, error, false)) return false;
  const int rc = sqlite3_step(stmt);
  bool ok = false;
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string result = text != nullptr ? text : "";
    ok = result == "ok";
    constexpr std::string_view kBanner = "*** in database main ***\n";
    if (result.starts_with(kBanner)) result.erase(0, kBanner.size());
    if (!ok) error = {true, true, "failed its integrity check: " + result};
  } else {
    Fail(error, rc);
  }
  sqlite3_finalize(stmt);
  return ok;
}

bool PreferenceStore::Database::LoadEntries(Cache& cache, OpenError& error, std::string& note) {
  sqlite3_stmt* stmt = nullptr;
  if (!Prepare(kSelectSql, &stmt, error, true)) return false;
  int skipped = 0;
  std::string first_skipped;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key;
    if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
      key.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    const auto* kind_text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    const std::string_view kind = kind_text != nullptr ? kind_text : "";
    const int type = sqlite3_column_type(stmt, 2);
    std::optional<Value> value;
    if (kind == "int" && type == SQLITE_INTEGER) {
      const std::int64_t v = sqlite3_column_int64(stmt, 2);
      if (v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max()) {
        value = Value{PrefKind::kInt, static_cast<std::int32_t>(v), 0.0f};
      }
    } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      const double v = sqlite3_column_double(stmt, 2);
      if (!std::isfinite(v) || std::fabs(v) <= std::numeric_limits<float>::max()) {
        value = Value{PrefKind::kFloat, 0, static_cast<float>(v)};
      }
    } else if (kind == "float" && type == SQLITE_NULL) {
      value = Value{PrefKind::kFloat, 0, std::numeric_limits<float>::quiet_NaN()};
    }
    if (value && sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
      cache.insert_or_assign(std::move(key), *value);
    } else if (skipped++ == 0) {
      first_skipped = key;
    }
  }
  const bool ok = rc == SQLITE_DONE || Fail(error, rc);
  sqlite3_finalize(stmt);
  if (ok && skipped > 0) {
    note = skipped == 1 ? "skipped an unreadable entry (key " + Quoted(first_skipped) +
                              "); it stays in the file until the key is written again"
                        : "skipped " + std::to_string(skipped) +
                              " unreadable entries (the first with key " + Quoted(first_skipped) +
                              "); they stay in the file until their keys are written again";
  }
  return ok;
}

std::vector<PreferenceStore::Cache::node_type> PreferenceStore::MakeSpareEntries() {
  Cache made;
  for (std::size_t i = 0; i < kSpareEntries; ++i) {
    std::string key;
    key.reserve(kSpareKeyRoom);
    key = std::to_string(i);
    made.emplace(std::move(key), Value{});
  }
  std::vector<Cache::node_type> spare;
  spare.reserve(kSpareEntries);
  while (!made.empty()) spare.push_back(made.extract(made.begin()));
  return spare;
}

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::filesystem::path& data_dir)
    : file_(data_dir / kFileName) {
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  if (ec && !std::filesystem::is_directory(data_dir)) {
    WriteLine("prefs: cannot create " + data_dir.string() + " (" + ec.message() + ")" +
              std::string(kNotSaved));
    return;
  }
  if (const auto link = SymlinkAmong(file_)) {
    WriteLine("prefs: " + link->string() +
              " is a symbolic link, which the store never follows; move it away to save "
              "progress" +
              std::string(kNotSaved));
    return;
  }

  Database::OpenError error;
  std::string note;
  database_ = Database::Open(file_, cache_, error, note, Database::Mode::kReadWrite);
  if (database_) {
    if (!note.empty()) WriteLine("prefs: " + file_.string() + ": " + note);
    return;
  }
  if (!error.damaged) {
    // Readable but not writable (the file's or the directory's mode, a full disk): read what is
    // there and keep this run's changes in memory.
    cache_.clear();
    note.clear();
    Database::OpenError read{false, false, "nothing to read"};
    if (error.readable && Exists(file_)) {
      for (const Database::Mode mode : {Database::Mode::kReadOnly, Database::Mode::kImmutable}) {
        read = {};
        cache_.clear();
        note.clear();
        Database::Open(file_, cache_, read, note, mode);
        if (read.reason.empty() || read.damaged) break;
      }
    }
    if (!read.damaged) {
      const bool loaded = read.reason.empty();
      if (!loaded) {
        cache_.clear();
        note.clear();
      }
      WriteLine("prefs: cannot write " + file_.string() + " (" + error.reason + ")" +
                (note.empty() ? "" : "; " + note) +
                std::string(loaded ? kReadOnlyNote : kNotSaved));
      return;
    }
    error = read;
  }

  cache_.clear();
  std::string line = "prefs: " + file_.string() + " is damaged (" + error.reason + ")";
  std::string move_error;
  const std::optional<std::filesystem::path> moved = MoveAside(file_, move_error);
  if (!moved) {
    WriteLine(line + " and could not be moved aside (" + move_error + ")" + std::string(kNotSaved));
    return;
  }
  line += "; moved it to " + moved->string();
  Database::OpenError retry;
  database_ = Database::Open(file_, cache_, retry, note, Database::Mode::kReadWrite);
  if (!database_) {
    cache_.clear();
    WriteLine(line + " but could not make a new store (" + retry.reason + ")" +
              std::string(kNotSaved));
    return;
  }
  WriteLine(line + " and started with empty preferences");
}

std::optional<PreferenceStore> PreferenceStore::ReadOnly(const std::filesystem::path& data_dir,
                                                         std::string& error,
                                                         std::vector<std::string>& warnings) {
  PreferenceStore store;
  const std::filesystem::path file = data_dir / kFileName;
  if (const auto link = SymlinkAmong(file)) {
    error = link->string() + " is a symbolic link, which the store never follows";
    return std::nullopt;
  }
  Database::OpenError failure;
  std::string note;
  Database::Open(file, store.cache_, failure, note, Database::Mode::kListing);
  if (!failure.reason.empty()) {
    error = failure.damaged ? file.string() + " is damaged (" + failure.reason +
                                  "); the game moves it aside when it next starts"
            : !Exists(file) ? "no saved preferences: " + file.string() + " does not exist"
                            : "cannot read " + file.string() + " (" + failure.reason + ")";
    return std::nullopt;
  }
  if (!note.empty()) warnings.push_back("prefs: " + file.string() + ": " + note);
  return store;
}

PreferenceStore::PreferenceStore(PreferenceStore&& other) noexcept
    : file_(std::move(other.file_)),
      cache_(std::move(other.cache_)),
      spare_(std::move(other.spare_)),
      database_(std::move(other.database_)),
      unsaved_(std::exchange(other.unsaved_, 0)) {
  other.file_.clear();
}

PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept {
  if (this != &other) {
    ReportUnsaved();
    file_ = std::move(other.file_);
    other.file_.clear();
    cache_ = std::move(other.cache_);
    spare_ = std::move(other.spare_);
    database_ = std::move(other.database_);
    unsaved_ = std::exchange(other.unsaved_, 0);
  }
  return *this;
}

PreferenceStore::~PreferenceStore() {
  ReportUnsaved();
}

void PreferenceStore::ReportUnsaved() {
  if (unsaved_ == 0 || file_.empty()) return;
  std::fprintf(stderr, "prefs: %zu change(s) of this run were not saved (%s cannot be written)\n",
               unsaved_, file_.c_str());
  unsaved_ = 0;
}

std::size_t PreferenceStore::pendingWrites() const {
  return database_ ? database_->PendingCount() : 0;
}

void PreferenceStore::RetryPendingWrites() {
  if (database_) database_->RetryIfDue();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
  const auto it = cache_.find(key);
  return it != cache_.end() && it->second.kind == PrefKind::kInt ? it->second.int_value : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  const auto it = cache_.find(key);
  return it != cache_.end() && it->second.kind == PrefKind::kFloat ? it->second.float_value
                                                                   : fallback;
}

bool PreferenceStore::Remember(std::string_view key, const Value& value) {
  if (const auto it = cache_.find(key); it != cache_.end()) {
    Value& held = it->second;
    // Bit for bit, so that a NaN counts as unchanged and -0 as a change.
    const bool same =
        held.kind == value.kind &&
        (value.kind == PrefKind::kInt ? held.int_value == value.int_value
                                      : std::bit_cast<std::uint32_t>(held.float_value) ==
                                            std::bit_cast<std::uint32_t>(value.float_value));
    if (same) return false;
    held = value;
  } else if (!spare_.empty()) {
    Cache::node_type entry = std::move(spare_.back());
    spare_.pop_back();
    entry.key().assign(key);
    entry.mapped() = value;
    cache_.insert(std::move(entry));
  } else {
    cache_.emplace(std::string(key), value);
  }
  return true;
}

void PreferenceStore::Put(std::string_view key, const Value& value) {
  if (!Remember(key, value)) return;
  if (database_) {
    database_->Write(key, value);
  } else if (!file_.empty()) {
    ++unsaved_;
  }
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  Put(key, Value{PrefKind::kInt, value, 0.0f});
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Put(key, Value{PrefKind::kFloat, 0, value});
}

void PreferenceStore::SetFloats(std::initializer_list<FloatWrite> writes) {
  bool changed = false;
  for (const FloatWrite& w : writes) {
    if (Remember(w.key, Value{PrefKind::kFloat, 0, w.value})) changed = true;
  }
  if (!changed) return;
  if (database_) {
    database_->WriteFloats(writes);
  } else if (!file_.empty()) {
    unsaved_ += writes.size();
  }
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return cache_.find(key) != cache_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  if (const auto it = cache_.find(key); it != cache_.end()) {
    Cache::node_type entry = cache_.extract(it);
    if (spare_.size() < spare_.capacity()) spare_.push_back(std::move(entry));
  }
  // Also when the key is not cached: a row that could not be read is still in the file.
  if (database_) {
    database_->Delete(key);
  } else if (!file_.empty()) {
    ++unsaved_;
  }
}

void PreferenceStore::DeleteAll() {
  cache_.clear();
  if (database_) {
    database_->DeleteAll();
  } else if (!file_.empty()) {
    ++unsaved_;
  }
}

std::vector<PrefEntry> PreferenceStore::Entries() const {
  std::vector<PrefEntry> entries;
  entries.reserve(cache_.size());
  for (const auto& [key, value] : cache_) {
    entries.push_back(PrefEntry{key, value.kind, value.int_value, value.float_value});
  }
  return entries;
}

std::string FormatPreferenceLine(const PrefEntry& entry) {
  char number[64];
  const std::to_chars_result result =
      entry.kind == PrefKind::kInt
          ? std::to_chars(number, number + sizeof number, entry.int_value)
          : std::to_chars(number, number + sizeof number, entry.float_value);
  std::string line = entry.key;
  line += entry.kind == PrefKind::kInt ? "\tint\t" : "\tfloat\t";
  line.append(number, result.ptr);
  line += '\n';
  return line;
}

std::string FormatPreferenceListing(const PreferenceStore& store) {
  std::string out;
  for (const PrefEntry& entry : store.Entries()) out += FormatPreferenceLine(entry);
  return out;
}

}  // namespace platform
