#pragma once
// Timed sequences: resumable routines owned by components (see sequence/routine.h).

#include "platform/sequence/routine.h"
#include "platform/sequence/sequence_scheduler.h"
