/*
 * Supplies the single application object and a dependency check whose result is a preset status,
 * handed over through a delayed call so that callers meet the same asynchronous order as with a
 * real check.
 */
#include "services/ServiceApp.h"

#include "engine/core/DelayedCall.h"

namespace {
DependencyStatus localResult = DependencyStatus::Available;
}

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "Unknown";
}

ServiceApp* ServiceApp::DefaultInstance() {
    static ServiceApp app;
    return &app;
}

void ServiceApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Read when the check starts, so a later SetLocalCheckResult affects only later checks, not
    // one already waiting.
    const DependencyStatus status = localResult;
    ef::DelayedCall::After(0.f, [done = std::move(done), status] {
        if (done) done(status);
    }, true);
}

void ServiceApp::SetLocalCheckResult(DependencyStatus status) { localResult = status; }
