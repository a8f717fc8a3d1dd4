#pragma once
// Content files: scenes, data assets, templates and the build list, read through field lists
// that each component and data-asset type declares once. The state dump (JSON) is in
// platform/content/state_dump.h, for the program.

#include "platform/content/asset_map.h"
#include "platform/content/build_list.h"
#include "platform/content/content_check.h"
#include "platform/content/content_library.h"
#include "platform/content/data_asset.h"
#include "platform/content/field_list.h"
#include "platform/content/template_ref.h"
#include "platform/content/type_registry.h"
