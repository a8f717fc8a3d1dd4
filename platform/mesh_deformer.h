#pragma once
// Mesh deformer: a deformable mesh whose deformers (the bulge) reshape a copy of its input on a
// worker thread, updated by itself or by hand through pre-schedule, schedule, complete and apply.

#include "platform/deform/bulge_deformer.h"
#include "platform/deform/deformable.h"
#include "platform/deform/deformer.h"
#include "platform/deform/worker_pool.h"
