#pragma once
// Rendering as the game sets it: cameras, lights, mesh renderers with materials and render
// queues, the scene's lighting (sky, ambient, reflection, fog), the screen size, and the meshes
// made in code (with the legs drawn onto them), the work a component does just before a frame
// is drawn, and whether frames are drawn at all. Everything here is plain data and logic that
// works without a window; the program (app/) draws it.

#include "platform/rendering/before_draw.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/drawn_frames.h"
#include "platform/rendering/ground_pit.h"
#include "platform/rendering/leg_rig.h"
#include "platform/rendering/light.h"
#include "platform/rendering/lighting.h"
#include "platform/rendering/live_list.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "platform/rendering/mesh_builder.h"
#include "platform/rendering/mesh_filter.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/procedural_meshes.h"
#include "platform/rendering/render_settings.h"
#include "platform/rendering/renderer.h"
#include "platform/rendering/scene_lighting.h"
#include "platform/rendering/screen.h"
#include "platform/rendering/skinned_mesh_renderer.h"
