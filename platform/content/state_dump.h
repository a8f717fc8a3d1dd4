#pragma once
// The state of a run as one JSON document (`sinkhole --headless ... --dump-state FILE`): every
// object of a scene with its path of names, active flags, world position, rotation (Euler
// degrees) and scale, and every listed field of its components (designer and run-time fields
// alike); with a library, also every loaded data asset with its fields.
//
// Not part of platform/content.h, so game code never sees a JSON type; the program includes it.

#include <nlohmann/json.hpp>

#include "platform/content/content_library.h"
#include "platform/scene/scene.h"

namespace platform {

nlohmann::json DumpState(const Scene& scene, const ContentLibrary* library = nullptr);

}  // namespace platform
