/*
 * Serves the sync API: handlers check the request, call the store and turn its answer into JSON
 * and a status code. InstallRoutes makes one Service and binds its methods to paths through Guard,
 * which turns an exception into a 503. Handlers for one account's data start with Owner, which
 * ties the bearer token to the account in the path; account creation and code redeeming work
 * without a token. The helpers that can refuse a request write the error response themselves, so a
 * handler that gets nothing back just returns.
 */
#include "server/SyncService.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <mutex>

#include <nlohmann/json.hpp>

#include "server/DocumentRules.h"
#include "server/SyncStore.h"

namespace efsync {
namespace {
using json = nlohmann::json;

// Four documents and their envelope fit; anything larger is refused before it is read.
constexpr std::size_t kMaxBodyBytes = 4 * DocumentRules::MAX_DOCUMENT_BYTES + 4096;
// The parentheses make the account id capture group 1, which Owner reads as matches[1]. A second
// group in a route, the document key or the device id, is therefore matches[2].
constexpr const char* kAccount = "([0-9a-f]{32})";

void Send(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Error(httplib::Response& res, int status, const std::string& message) { Send(res, status, json{{"error", message}}); }

// On nullopt the 400 is already written and the caller must return without touching the response.
// An empty body counts as {}, so a POST without a body can still create an account.
std::optional<json> ParseBody(const httplib::Request& req, httplib::Response& res) {
    if (req.body.empty()) return json::object();
    try {
        json body = json::parse(req.body);
        // Valid JSON of another kind, such as [1] or 5, parses without throwing and drops through
        // to the same 400 as broken JSON.
        if (body.is_object()) return body;
    } catch (const json::exception&) {
    }
    Error(res, 400, "the body must be a JSON object");
    return std::nullopt;
}

// A missing member and one of the wrong type both read as an empty string. So {"device": 5}
// creates an account whose device has an empty name instead of failing.
std::string Text(const json& body, const char* member) {
    auto it = body.find(member);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One instance serves all requests, and the server calls it from several worker threads at once.
// Its own members stay unchanged after construction except the mutex.
class Service {
public:
    Service(SyncStore& store, ServiceOptions options) : store_(store), options_(options) {}

    std::string Address(const httplib::Request& req) const {
        if (options_.trustProxy && req.has_header("X-Forwarded-For")) {
            std::string chain = req.get_header_value("X-Forwarded-For");
            auto comma = chain.rfind(',');
            std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
            // An entry of nothing but spaces makes find_first_not_of return npos, which erases the
            // whole string; the socket's address is then used.
            last.erase(0, last.find_first_not_of(' '));
            if (!last.empty()) return last;
        }
        return req.remote_addr;
    }

    // The caller's account and device from its bearer token; answers 401 and nothing otherwise.
    std::optional<std::pair<std::string, std::string>> Caller(const httplib::Request& req, httplib::Response& res) {
        const std::string header = req.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        std::optional<std::pair<std::string, std::string>> who;
        // A missing header reads as an empty string, and one shorter than the prefix compares
        // unequal, so substr runs only on a header that has the whole prefix.
        if (header.compare(0, prefix.size(), prefix) == 0) who = store_.Authenticate(header.substr(prefix.size()));
        if (!who) Error(res, 401, "a valid device token is needed");
        return who;
    }

    // The caller, when it belongs to the account the path names (403 when it does not).
    std::optional<std::pair<std::string, std::string>> Owner(const httplib::Request& req, httplib::Response& res) {
        auto who = Caller(req, res);
        if (!who) return std::nullopt;
        // The path only has to agree with the token. Handlers pass who->first, the token's
        // account, on to the store, not the text from the path.
        if (who->first != req.matches[1].str()) {
            Error(res, 403, "this token belongs to another account");
            return std::nullopt;
        }
        return who;
    }

    // Needs no token, since this is where a caller gets its first one. The store keeps just the
    // token's hash, so a token missed in this answer can't be read back later.
    void CreateAccount(const httplib::Request& req, httplib::Response& res) {
        auto body = ParseBody(req, res);
        if (!body) return;
        Credentials c = store_.CreateAccount(Text(*body, "device"));
        Send(res, 201, json{{"account", c.account}, {"device", c.device}, {"token", c.token}});
    }

    void ReadDocuments(const httplib::Request& req, httplib::Response& res) {
        auto who = Owner(req, res);
        if (!who) return;
        // Starting from object() makes an account without documents answer {} and not null.
        json docs = json::object();
        for (const Document& d : store_.ReadDocuments(who->first)) docs[d.key] = json{{"version", d.version}, {"text", d.text}};
        Send(res, 200, json{{"documents", docs}});
    }

    // Checks run from cheap to costly and each has its own status: 401 or 403 for the token, 404
    // for the key, 400 for the body's shape, 413 for size, 422 for content. The store is asked to
    // write only after all of them pass. With version 3 stored, base 3 answers 200 with version 4;
    // with version 5 stored, base 3 answers 409 with version 5 and its text.
    void WriteDocument(const httplib::Request& req, httplib::Response& res) {
        auto who = Owner(req, res);
        if (!who) return;
        const std::string key = req.matches[2].str();
        // The route's pattern takes any 1 to 32 letters or underscores; this check narrows that to
        // the keys the rules know.
        if (!DocumentRules::IsDocumentKey(key)) return Error(res, 404, "no such document key");
        auto body = ParseBody(req, res);
        if (!body) return;
        auto base = body->find("base");
        auto text = body->find("text");
        // The order matters: the end() test must come before the iterator is used, and the type
        // test before get.
        if (base == body->end() || !base->is_number_integer() || base->get<std::int64_t>() < 0 || text == body->end() ||
            !text->is_string())
            return Error(res, 400, "a write needs \"base\" (the version it was based on, 0 for none) and \"text\"");
        const std::string document = text->get<std::string>();
        // Measured in bytes after JSON unescaping, so a newline sent as two characters counts as
        // one here.
        if (document.size() > DocumentRules::MAX_DOCUMENT_BYTES) return Error(res, 413, "a document is at most 64 KB");
        if (auto problem = DocumentRules::FindProblem(key, document)) return Error(res, 422, key + ": " + *problem);
        auto [taken, current] = store_.WriteDocument(who->first, key, base->get<std::int64_t>(), document);
        json answer{{"key", key}, {"version", current.version}};
        // Version 0 stands for no stored document. A write with base 3 to a key that has no row is
        // refused with version 0 and null text, which tells the caller to start again from base 0.
        if (!taken) {
            // Stale: the caller gets the current document to replay its own changes onto.
            answer["text"] = current.version ? json(current.text) : json(nullptr);
            answer["error"] = "stale write: the document has a newer version";
        }
        Send(res, taken ? 200 : 409, answer);
    }

    void MakeCode(const httplib::Request& req, httplib::Response& res) {
        auto who = Owner(req, res);
        if (!who) return;
        TransferCode code = store_.MakeTransferCode(who->first);
        Send(res, 201, json{{"code", code.code}, {"expires", code.expires}});
    }

    // Has no Owner check because the caller may not have an account yet; the transfer code is what
    // grants access.
    void Redeem(const httplib::Request& req, httplib::Response& res) {
        auto body = ParseBody(req, res);
        if (!body) return;
        // A caller that already has an account is limited by it as well as by its address.
        std::string requester;
        // A bad token is no error here. The requester stays empty and the try is limited by
        // address alone.
        if (req.has_header("Authorization")) {
            const std::string header = req.get_header_value("Authorization");
            if (header.rfind("Bearer ", 0) == 0)
                if (auto who = store_.Authenticate(header.substr(7))) requester = who->first;
        }
        Credentials c;
        std::int64_t retryAfter = 0;
        // The store fills c only for Redeemed and retryAfter only for TooManyTries, so each case
        // reads just what belongs to it.
        switch (store_.Redeem(Text(*body, "code"), Text(*body, "device"), Address(req), requester, c, retryAfter)) {
        case RedeemResult::Redeemed:
            return Send(res, 200, json{{"account", c.account}, {"device", c.device}, {"token", c.token}});
        case RedeemResult::Unknown:
            return Error(res, 404, "no such transfer code (or it was used or has expired)");
        case RedeemResult::TooManyTries:
            res.set_header("Retry-After", std::to_string(retryAfter));
            return Error(res, 429, "too many tries; wait before trying another code");
        }
    }

    void ListDevices(const httplib::Request& req, httplib::Response& res) {
        auto who = Owner(req, res);
        if (!who) return;
        json list = json::array();
        for (const DeviceInfo& d : store_.ListDevices(who->first))
            list.push_back(json{{"id", d.id}, {"name", d.name}, {"created", d.created}, {"current", d.id == who->second}});
        Send(res, 200, json{{"devices", list}});
    }

    void RevokeDevice(const httplib::Request& req, httplib::Response& res) {
        auto who = Owner(req, res);
        if (!who) return;
        // The store answers false for an unknown device, one of another account and one already
        // revoked, and all three get the same 404. A device may revoke itself; its token stops
        // working with the next request.
        if (!store_.RevokeDevice(who->first, req.matches[2].str())) return Error(res, 404, "no such device of this account");
        res.status = 204;
    }

    void Log(const httplib::Request& req, const httplib::Response& res) {
        if (options_.quiet) return;
        // Paths hold account and device ids only; tokens travel in a header and codes in a body.
        std::lock_guard lock(logMutex_);
        std::fprintf(stderr, "emberfield-sync: %s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
    }

private:
    SyncStore& store_;
    // A copy, so the caller's options need not outlive InstallRoutes.
    ServiceOptions options_;
    std::mutex logMutex_;
};

// Runs a handler, turning a database failure into 503 (the caller retries later).
template <class F>
httplib::Server::Handler Guard(Service& s, F f) {
    // The member pointer f is captured by value because it is a parameter that is gone once Guard
    // returns. The Service is captured by reference and must outlive the handler.
    return [&s, f](const httplib::Request& req, httplib::Response& res) {
        try {
            (s.*f)(req, res);
        } catch (const std::exception& e) {
            // The details go to stderr, even with quiet set, while the client gets a fixed text.
            std::fprintf(stderr, "emberfield-sync: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            Error(res, 503, "the database is not available; try again");
        }
    };
}
} // namespace

// The handlers and the logger hold a plain pointer to the Service. The returned pointer is its
// only owner, so dropping it while the server still runs leaves them dangling.
std::shared_ptr<void> InstallRoutes(httplib::Server& server, SyncStore& store, const ServiceOptions& options) {
    auto service = std::make_shared<Service>(store, options);
    Service* s = service.get();
    const std::string acct = std::string("/v1/accounts/") + kAccount;
    server.set_payload_max_length(kMaxBodyBytes);
    // The browser build calls from its own origin; tokens travel in a header, never in cookies.
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"},
                                {"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS"},
                                {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
                                {"Access-Control-Max-Age", "600"},
                                {"Cache-Control", "no-store"}});
    // Browsers send a preflight request without the Authorization header, so this must answer
    // without a token check. The default headers above carry the actual permissions.
    server.Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // Does not touch the store, so it shows that the process answers, not that the database does.
    server.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) { Send(res, 200, json{{"ok", true}}); });
    server.Post("/v1/accounts", Guard(*s, &Service::CreateAccount));
    server.Get(acct + "/documents", Guard(*s, &Service::ReadDocuments));
    server.Put(acct + "/documents/([A-Za-z_]{1,32})", Guard(*s, &Service::WriteDocument));
    server.Post(acct + "/transfer-codes", Guard(*s, &Service::MakeCode));
    server.Post("/v1/transfer-codes/redeem", Guard(*s, &Service::Redeem));
    server.Get(acct + "/devices", Guard(*s, &Service::ListDevices));
    server.Delete(acct + "/devices/([0-9a-f]{16})", Guard(*s, &Service::RevokeDevice));
    server.set_logger([s](const httplib::Request& req, const httplib::Response& res) { s->Log(req, res); });
    return service;
}

} // namespace efsync
