#pragma once
// Particle effects: bursts that play, report whether they are playing, and show in the window.

#include "platform/particles/particle_system.h"
