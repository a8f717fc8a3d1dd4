/*
 * Counts each impact before raising its event, so a listener reads a total that includes it.
 */
#include "platform/haptics/haptics.h"

namespace platform {
namespace {

int& MediumImpacts() {
  static int count = 0;
  return count;
}

}  // namespace

void Haptics::MediumImpact() {
  ++MediumImpacts();
  OnMediumImpact.Raise();
}

int Haptics::mediumImpactCount() {
  return MediumImpacts();
}

}  // namespace platform
