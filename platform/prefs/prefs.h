#pragma once
// The preference store as the game calls it: static functions that forward to the current store.
// The program installs the file-backed store of its data directory; until something is installed
// (tests, tools without a data directory) a process-wide in-memory store serves.

#include <cstdint>
#include <string_view>

#include "platform/prefs/preference_store.h"

namespace platform {

class Prefs {
 public:
  static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) {
    return Current().GetInt(key, fallback);
  }
  static float GetFloat(std::string_view key, float fallback = 0.0f) {
    return Current().GetFloat(key, fallback);
  }
  static void SetInt(std::string_view key, std::int32_t value) { Current().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
  static void SetFloats(std::initializer_list<PreferenceStore::FloatWrite> writes) {
    Current().SetFloats(writes);
  }
  static bool HasKey(std::string_view key) { return Current().HasKey(key); }
  static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
  static void DeleteAll() { Current().DeleteAll(); }

  // Routes every call to `store`, which is not owned and must outlive its use; nullptr goes back
  // to the process-wide in-memory store. Returns the store installed before (nullptr for the
  // in-memory one), so a scope can put it back.
  static PreferenceStore* Use(PreferenceStore* store);

  static PreferenceStore& Current();
};

}  // namespace platform
