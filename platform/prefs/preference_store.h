#pragma once
// Persisted 32-bit ints and floats under case-sensitive string keys.
//
// Reads come from an in-memory copy, so they cost a map lookup. A file-backed store also commits
// every write to its SQLite file before the call returns: the write has reached the operating
// system and survives the process being killed. The file runs with a write-ahead log and without
// disk syncs, so a write never waits for the disk; a power cut can cost the last writes or damage
// the file, which the next start moves aside (see below).
//
// Nothing here throws for a bad file or a failing disk. Only a file whose content SQLite reports
// as corrupt (or that is not our store) is damaged: it is moved aside, one line is logged and the
// store starts empty. A file that can be read but not written (its mode, the directory's mode, a
// full disk) is read, and its values serve this run only, again with one line. A symbolic link
// in place of the file is never followed.
//
// A write that fails (the file locked by another process for longer than the busy timeout, a full
// disk) stays pending: it is retried with the next write, by RetryPendingWrites once a second, and
// when the store closes; what is still unsaved then is reported on standard error. Reads always
// see the latest write. Single-threaded: use a store from one thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class PrefKind { kInt, kFloat };

struct PrefEntry {
  std::string key;
  PrefKind kind = PrefKind::kInt;
  std::int32_t int_value = 0;  // meaningful when kind is kInt
  float float_value = 0.0f;    // meaningful when kind is kFloat
};

class PreferenceStore {
 public:
  static constexpr std::string_view kFileName = "prefs.db";

  // A store in memory only: nothing is read from or written to disk.
  PreferenceStore();
  // The store in `data_dir`/prefs.db; the directory and the file are made if missing.
  explicit PreferenceStore(const std::filesystem::path& data_dir);

  // The values in `data_dir`/prefs.db, read without creating, changing or moving anything (for
  // `sinkhole --prefs`). The result is an in-memory store; nothing when there is no readable
  // store, with `error` saying why. `warnings` gets lines about entries that could not be read.
  static std::optional<PreferenceStore> ReadOnly(const std::filesystem::path& data_dir,
                                                 std::string& error,
                                                 std::vector<std::string>& warnings);

  PreferenceStore(PreferenceStore&&) noexcept;
  PreferenceStore& operator=(PreferenceStore&&) noexcept;
  ~PreferenceStore();

  // Each key holds one kind of value. Reading an absent key, or a key of the other kind, gives
  // `fallback`; writing one kind over the other replaces it.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  // Several floats in one commit, all in the file when the call returns (or all pending): a
  // pickup's scores cost one write to the file instead of one each. A write of the value a key
  // already holds leaves the file alone, here as in SetInt and SetFloat.
  struct FloatWrite {
    std::string_view key;
    float value;
  };
  void SetFloats(std::initializer_list<FloatWrite> writes);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Every entry, sorted by key in byte order.
  std::vector<PrefEntry> Entries() const;

  // True while writes reach the file; false for an in-memory store and for a file-backed one that
  // fell back to memory.
  bool persistent() const { return database_ != nullptr; }

  // Writes that failed and wait for another try; 0 when the file holds every value.
  std::size_t pendingWrites() const;
  // Tries the pending writes again when the last try is at least a second old; cheap otherwise,
  // so the frame loop may call it every frame.
  void RetryPendingWrites();
  // The file this store was asked to use; empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }

 private:
  class Database;
  struct Value {
    PrefKind kind;
    std::int32_t int_value;
    float float_value;
  };
  using Cache = std::map<std::string, Value, std::less<>>;

  // Puts the value in the cache; false when the key already held exactly this value (and kind),
  // so the file holds it already or will with the pending writes.
  bool Remember(std::string_view key, const Value& value);
  void Put(std::string_view key, const Value& value);
  void ReportUnsaved();
  static std::vector<Cache::node_type> MakeSpareEntries();

  std::filesystem::path file_;
  Cache cache_;
  // Entries made up front for keys written for the first time during a run (a first best score
  // in the middle of a level), so such a write takes one of these instead of allocating. A
  // deleted key hands its entry back while there is room.
  std::vector<Cache::node_type> spare_ = MakeSpareEntries();
  std::unique_ptr<Database> database_;
  // Changes made to a file-backed store that could not write its file, reported when it closes.
  std::size_t unsaved_ = 0;
};

// One line of `sinkhole --prefs`: key, tab, "int" or "float", tab, value, newline. Floats are
// written in the shortest form that reads back to the same float, independent of the locale.
std::string FormatPreferenceLine(const PrefEntry& entry);
// All lines for `store`, sorted by key.
std::string FormatPreferenceListing(const PreferenceStore& store);

}  // namespace platform
