#pragma once
// Scene graph and object lifecycle: objects, transforms, components, layers, weak handles, the
// singleton claim.

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/object.h"
#include "platform/scene/reset_on_copy.h"
#include "platform/scene/scene.h"
#include "platform/scene/singleton_slot.h"
#include "platform/scene/transform.h"
#include "platform/scene/weak.h"
