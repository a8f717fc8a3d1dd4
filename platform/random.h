#pragma once
// Random numbers: the run's seeded generator (Random) and the generator behind it (Pcg32).

#include "platform/random/pcg32.h"
#include "platform/random/random.h"
