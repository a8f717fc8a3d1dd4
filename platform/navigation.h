#pragma once
// Navigation-mesh agents: a Detour navigation mesh built from the scene's walkable ground and
// obstacles, and a crowd that moves the agents' objects over it every frame.

#include "platform/navigation/crowd_settings.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_world.h"
