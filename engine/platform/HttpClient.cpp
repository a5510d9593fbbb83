/*
 * Sends blocking HTTP requests through cpp-httplib for native builds; the Emscripten build skips
 * all of it. The constructor splits the base URL into an origin for the library client and a path
 * prefix, which Send puts before each path. Transport failures come back as status 0 with a
 * reason.
 */
#include "engine/platform/HttpClient.h"

#ifndef __EMSCRIPTEN__
#include <httplib.h>
#endif

namespace ef {

#ifndef __EMSCRIPTEN__
struct HttpClient::Impl {
    explicit Impl(const std::string& url) {
        // "scheme://host[:port]" goes to the client, the rest is a prefix of every path.
        auto schemeEnd = url.find("://");
        auto pathStart = url.find('/', schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
        std::string origin = pathStart == std::string::npos ? url : url.substr(0, pathStart);
        prefix = pathStart == std::string::npos ? std::string() : url.substr(pathStart);
        while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
        client = std::make_unique<httplib::Client>(origin);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);  // a request is headers then body: no Nagle wait between them
    }
    std::unique_ptr<httplib::Client> client;
    std::string prefix;
};

HttpClient::HttpClient(std::string baseUrl) : impl_(new Impl(baseUrl)) { SetTimeouts(2, 5); }
HttpClient::~HttpClient() { delete impl_; }

void HttpClient::SetTimeouts(int connectSeconds, int ioSeconds) {
    impl_->client->set_connection_timeout(connectSeconds, 0);
    impl_->client->set_read_timeout(ioSeconds, 0);
    impl_->client->set_write_timeout(ioSeconds, 0);
}

HttpResponse HttpClient::Send(const std::string& method, const std::string& path, const std::string& body,
                              const std::string& bearer, std::vector<std::pair<std::string, std::string>> extra) {
    if (!impl_->client->is_valid()) return {0, {}, "the service address is not a valid http(s) URL"};
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    for (auto& [name, value] : extra) headers.emplace(std::move(name), std::move(value));
    const std::string full = impl_->prefix + path;
    // The last branch of the chain below is Delete, so an unknown method must be stopped here or
    // it would go out as a DELETE.
    if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE") return {0, {}, "unsupported method " + method};
    httplib::Result r = method == "GET"    ? impl_->client->Get(full, headers)
                        : method == "POST" ? impl_->client->Post(full, headers, body, "application/json")
                        : method == "PUT"  ? impl_->client->Put(full, headers, body, "application/json")
                                           : impl_->client->Delete(full, headers);
    // The result is empty only when no response came; a 404 or 500 is an answer and returns with
    // its own status and body.
    if (!r) return {0, {}, httplib::to_string(r.error())};
    return {r->status, r->body, {}};
}
#endif

} // namespace ef
