#include "platform/prefs/preference_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/log.h"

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
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

// Another process (a second game, `sinkhole --prefs`) holds the write lock only for the few
// microseconds of a commit, so a short wait covers it without stalling a frame noticeably.
constexpr int kBusyTimeoutMs = 100;

constexpr std::string_view kNotSaved = "; preferences will not be saved this run";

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

// The SQLite side of a file-backed store: the connection, its prepared statements, and the
// reporting of failed writes.
class PreferenceStore::Database {
 public:
  struct OpenError {
    bool damaged = false;  // the file's content is at fault, so it is to be moved aside
    std::string reason;
  };

  // Opens and checks `file`, loading its entries into `cache`. On failure returns null with
  // `error` filled; `cache` may then hold entries read before the failure. `note` tells of
  // entries that could not be read and were skipped.
  static std::unique_ptr<Database> Open(const std::filesystem::path& file, Cache& cache,
                                        OpenError& error, std::string& note);

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    for (sqlite3_stmt* s : {upsert_int_, upsert_float_, delete_, delete_all_}) {
      sqlite3_finalize(s);
    }
    sqlite3_close_v2(db_);
  }

  void WriteInt(std::string_view key, std::int32_t value) {
    BindKey(upsert_int_, key);
    sqlite3_bind_int(upsert_int_, 2, value);
    Run(upsert_int_, key);
  }

  void WriteFloat(std::string_view key, float value) {
    BindKey(upsert_float_, key);
    // SQLite stores a NaN as NULL; loading maps a NULL float back to NaN.
    sqlite3_bind_double(upsert_float_, 2, static_cast<double>(value));
    Run(upsert_float_, key);
  }

  void Delete(std::string_view key) {
    BindKey(delete_, key);
    Run(delete_, key);
  }

  void DeleteAll() { Run(delete_all_, {}); }

 private:
  explicit Database(std::filesystem::path file) : file_(std::move(file)) {}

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
  bool CheckIntegrity(OpenError& error);
  bool LoadEntries(Cache& cache, OpenError& error, std::string& note);

  void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    // The key outlives the step below, and the statement is reset before the call returns.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  void Run(sqlite3_stmt* stmt, std::string_view key) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
      sqlite3_reset(stmt);
      failing_ = false;
      return;
    }
    // Logged when saving stops working, not for every write while it stays broken.
    if (!failing_) {
      std::string line = "prefs: could not save ";
      line += stmt == delete_all_ ? std::string("the deletion of all keys") : "key " + Quoted(key);
      line += " to " + file_.string() + " (" + sqlite3_errmsg(db_) +
              "); changes may be lost when the game ends";
      WriteLine(line);
    }
    failing_ = true;
    sqlite3_reset(stmt);
  }

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_int_ = nullptr;
  sqlite3_stmt* upsert_float_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* delete_all_ = nullptr;
  bool failing_ = false;
};

std::unique_ptr<PreferenceStore::Database> PreferenceStore::Database::Open(
    const std::filesystem::path& file, Cache& cache, OpenError& error, std::string& note) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (fs::exists(status)) {
    if (!fs::is_regular_file(fs::status(file, ec))) {
      error = {true, "it is not a regular file"};
      return nullptr;
    }
    if (access(file.c_str(), R_OK | W_OK) != 0) {
      error = {true, std::string("it cannot be read and written: ") + std::strerror(errno)};
      return nullptr;
    }
  }

  std::unique_ptr<Database> d(new Database(file));
  const int rc =
      sqlite3_open_v2(file.c_str(), &d->db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error.damaged = IsDamage(rc);
    error.reason = d->db_ != nullptr ? sqlite3_errmsg(d->db_) : sqlite3_errstr(rc);
    return nullptr;
  }
  sqlite3_busy_timeout(d->db_, kBusyTimeoutMs);
  // Until the file has passed its checks, closing must leave a log that may hold the last writes
  // exactly as it is, neither folded into a damaged file nor deleted, so that moving aside keeps
  // it. Both are switched back once the file is known to be good.
  d->KeepLogOnClose(true);

  // synchronous=OFF: no fsync anywhere, so the frame thread never waits for the disk; a commit is
  // still handed to the OS before it returns, which is what surviving a killed process needs. It
  // comes first so that switching a new file to WAL does not sync either. WAL: a commit appends
  // one page to the log instead of rewriting pages in place, and readers in other processes
  // (`sinkhole --prefs`) do not block it.
  if (!d->Exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL; PRAGMA temp_store = MEMORY",
               error) ||
      !d->Exec("BEGIN", error)) {
    return nullptr;
  }
  std::int64_t version = 0;
  std::int64_t objects = 0;
  if (!d->QueryInt("PRAGMA user_version", version, error) ||
      !d->QueryInt("SELECT count(*) FROM sqlite_schema", objects, error)) {
    return nullptr;
  }
  if (version == 0 && objects == 0) {
    const std::string set_version = "PRAGMA user_version = " + std::to_string(kLayoutVersion);
    if (!d->Exec(kCreateSql, error) || !d->Exec(set_version.c_str(), error)) return nullptr;
  } else if (version == 0) {
    error = {true, "it is an SQLite file of some other program"};
    return nullptr;
  } else if (version > kLayoutVersion) {
    error = {true,
             "it was made by a newer version of the game (layout " + std::to_string(version) + ")"};
    return nullptr;
  } else if (version != kLayoutVersion) {
    error = {true, "unknown layout version " + std::to_string(version)};
    return nullptr;
  }
  if (!d->Prepare(kUpsertIntSql, &d->upsert_int_, error, true) ||
      !d->Prepare(kUpsertFloatSql, &d->upsert_float_, error, true) ||
      !d->Prepare(kDeleteSql, &d->delete_, error, true) ||
      !d->Prepare(kDeleteAllSql, &d->delete_all_, error, true) || !d->CheckIntegrity(error) ||
      !d->LoadEntries(cache, error, note) || !d->Exec("COMMIT", error)) {
    return nullptr;
  }
  if (sqlite3_db_readonly(d->db_, "main") == 1) {
    // Only the write permission is missing: the values just read serve this run.
    error = {false, "it is read-only"};
    return nullptr;
  }
  d->KeepLogOnClose(false);
  return d;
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
    if (!ok) error = {true, "failed its integrity check: " + result};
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

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::filesystem::path& data_dir)
    : file_(data_dir / kFileName) {
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  if (ec) {
    WriteLine("prefs: cannot create " + data_dir.string() + " (" + ec.message() + ")" +
              std::string(kNotSaved));
    return;
  }

  Database::OpenError error;
  std::string note;
  database_ = Database::Open(file_, cache_, error, note);
  if (database_) {
    if (!note.empty()) WriteLine("prefs: " + file_.string() + ": " + note);
    return;
  }
  if (!error.damaged) {
    WriteLine("prefs: cannot use " + file_.string() + " (" + error.reason + ")" +
              (note.empty() ? "" : "; " + note) + std::string(kNotSaved));
    return;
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
  database_ = Database::Open(file_, cache_, retry, note);
  if (!database_) {
    cache_.clear();
    WriteLine(line + " but could not make a new store (" + retry.reason + ")" +
              std::string(kNotSaved));
    return;
  }
  WriteLine(line + " and started with empty preferences");
}

PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;
PreferenceStore::~PreferenceStore() = default;

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
  const auto it = cache_.find(key);
  return it != cache_.end() && it->second.kind == PrefKind::kInt ? it->second.int_value : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  const auto it = cache_.find(key);
  return it != cache_.end() && it->second.kind == PrefKind::kFloat ? it->second.float_value
                                                                   : fallback;
}

void PreferenceStore::Put(std::string_view key, const Value& value) {
  if (const auto it = cache_.find(key); it != cache_.end()) {
    it->second = value;
  } else {
    cache_.emplace(std::string(key), value);
  }
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  Put(key, Value{PrefKind::kInt, value, 0.0f});
  if (database_) database_->WriteInt(key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Put(key, Value{PrefKind::kFloat, 0, value});
  if (database_) database_->WriteFloat(key, value);
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return cache_.find(key) != cache_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  if (const auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
  // Also when the key is not cached: a row that could not be read is still in the file.
  if (database_) database_->Delete(key);
}

void PreferenceStore::DeleteAll() {
  cache_.clear();
  if (database_) database_->DeleteAll();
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
