#pragma once
// The HTTP/JSON face of the sync service (cpp-httplib): routes, token checks, body limits, CORS
// for the browser build, and one log line per request that never holds a token, a code or a body.
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace efsync {
class SyncStore;

struct ServiceOptions {
    // Take the caller's address from the last X-Forwarded-For entry (behind a load balancer that
    // sets it); otherwise the socket's peer address.
    bool trustProxy = false;
    bool quiet = false;
};

// Answers the routes' state; keep it as long as the server runs.
std::shared_ptr<void> InstallRoutes(httplib::Server& server, SyncStore& store, const ServiceOptions& options);

} // namespace efsync
