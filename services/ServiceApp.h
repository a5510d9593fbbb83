#pragma once
// The analytics and push-message service's application handle and its dependency check. The
// local service has no dependencies to fetch, so the check reports Available - on a later frame,
// as a real check completes asynchronously (tests may choose another outcome).
#include <functional>
#include <string>

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

class ServiceApp {
public:
    // The default application of the service (always the same object).
    static ServiceApp* DefaultInstance();
    const std::string& Name() const { return name_; }

    // Starts the dependency check; done(status) runs on the main thread from a later frame.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // The status the local check reports (Available unless a test says otherwise).
    static void SetLocalCheckResult(DependencyStatus status);

private:
    std::string name_ = "[DEFAULT]";
};
