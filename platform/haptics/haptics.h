#pragma once
// Haptic feedback of the device. Desktop and headless runs have no motor to drive, so every
// impact is counted and announced instead: the window can listen and flash a subtle cue in its
// place, and tests read how many impacts were played.

#include "platform/event/event.h"

namespace platform {

class Haptics {
 public:
  // One medium-strength tap of the motor.
  static void MediumImpact();

  // Medium impacts played since the start of the run.
  static int mediumImpactCount();

  // Raised once for every medium impact, after it was counted. Lives for the whole run, like the
  // game's own events; a listener removes itself when it goes away.
  static inline Event<> OnMediumImpact;
};

}  // namespace platform
