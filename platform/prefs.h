#pragma once
// Preference store: persisted ints and floats by string key, the data directory that holds them,
// and the static `Prefs` facade the game calls.

#include "platform/prefs/data_directory.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs.h"
