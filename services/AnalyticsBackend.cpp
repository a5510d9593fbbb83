/*
 * Gives all callers the same analytics database, constructed on first use.
 */
#include "services/AnalyticsBackend.h"

ef::AnalyticsDatabase& AnalyticsBackend() {
    static ef::AnalyticsDatabase db;
    return db;
}
