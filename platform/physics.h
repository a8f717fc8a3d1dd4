#pragma once
// 3D physics on Bullet: rigid bodies, colliders (box, sphere, capsule, mesh), trigger reports,
// queries, pair-wise and layer-wise collision switches, the per-scene world that the frame
// loop steps, and the guides components add to the debug view.

#include "platform/physics/bounds.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/debug_guides.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/prism_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
