#pragma once
// Sound: named effects and a music loop (see audio/audio.h).

#include "platform/audio/audio.h"
