#pragma once
// The one analytics database of the running game (opened on first use in the user data folder).
#include "engine/platform/AnalyticsDatabase.h"

ef::AnalyticsDatabase& AnalyticsBackend();
