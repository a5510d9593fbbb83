/*
 * Runs a single cloud save command from the command line and turns its result into an exit status.
 * Each command passes WithService a function that sends one request; the request's callback prints
 * the result and sets the shared status, which is returned after the wait.
 */
#include "services/CloudSaveCommands.h"

#include <chrono>
#include <iostream>

#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/CloudSyncClient.h"

namespace CloudSaveCommands {
namespace {
using namespace std::chrono_literals;
constexpr auto kWait = 15s;

// Runs `start` on the store's service client and waits for it; answers the exit status.
template <class Start>
int WithService(const char* flag, Start start) {
    // The store stays local to this function, so the client taken from it is used only while the
    // store exists.
    ef::CloudKeyValueStore store;
    ef::CloudSyncClient* service = store.Service();
    if (!service) {
        std::cerr << "emberfield: " << flag << " needs a sync service: set EMBERFIELD_SYNC_URL (for example http://127.0.0.1:8787)\n";
        return 2;
    }
    // Failure is the starting value: only a callback that succeeds sets 0, so a refusal needs no
    // status of its own.
    int status = 1;
    start(*service, status);
    if (!service->WaitIdle(kWait)) {
        std::cerr << "emberfield: " << flag << ": the sync service at " << service->Url() << " did not answer in time\n";
        return 1;
    }
    return status;
}
} // namespace

int PrintTransferCode() {
    return WithService("--transfer-code", [](ef::CloudSyncClient& service, int& status) {
        service.RequestTransferCode([&status](std::string code, std::string error) {
            if (code.empty()) {
                std::cerr << "emberfield: --transfer-code: " << error << "\n";
                return;
            }
            std::cout << "Transfer code (valid 24 hours, once):\n" << code << std::endl;
            status = 0;
        });
    });
}

int SignIn(const std::string& code) {
    return WithService("--sign-in", [&code](ef::CloudSyncClient& service, int& status) {
        // The callback writes to a local of WithService by reference, so it relies on the wait
        // there.
        service.RequestSignIn(code, [&status, &service](std::string error) {
            if (!error.empty()) {
                std::cerr << "emberfield: --sign-in: " << error << "\n";
                return;
            }
            std::cout << "This data folder now belongs to cloud account " << service.AccountId() << std::endl;
            status = 0;
        });
    });
}

} // namespace CloudSaveCommands
