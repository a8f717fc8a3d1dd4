/*
 * Holds the process-wide pointer that says which store is current, and builds the in-memory
 * fallback on the first call that finds this pointer null.
 */
#include "platform/prefs/prefs.h"

namespace platform {
namespace {

PreferenceStore*& Installed() {
  static PreferenceStore* store = nullptr;
  return store;
}

PreferenceStore& ProcessStore() {
  static PreferenceStore store;
  return store;
}

}  // namespace

PreferenceStore* Prefs::Use(PreferenceStore* store) {
  PreferenceStore* previous = Installed();
  Installed() = store;
  return previous;
}

PreferenceStore& Prefs::Current() {
  PreferenceStore* store = Installed();
  return store != nullptr ? *store : ProcessStore();
}

}  // namespace platform
