/*
 * Builds the shared database on the first call; later calls return that same object.
 */
#include "app/AnalyticsBackend.h"

ef::AnalyticsDatabase& AnalyticsBackend() {
    static ef::AnalyticsDatabase db;
    return db;
}
