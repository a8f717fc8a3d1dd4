#pragma once
// The analytics client (see analytics/analytics.h).

#include "platform/analytics/analytics.h"
