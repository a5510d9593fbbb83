#pragma once
// A small blocking HTTP/JSON client for worker threads (cpp-httplib natively). It answers a status
// and a body, or status 0 with a reason when the service cannot be reached. Never logs headers or
// bodies: they may hold tokens.
#include <string>
#include <utility>
#include <vector>

namespace ef {

struct HttpResponse {
    int status = 0;        // 0: no answer (see error)
    std::string body;
    std::string error;
};

class HttpClient {
public:
    // baseUrl: "http://host:port" or "https://host[:port]", optionally with a path prefix.
    explicit HttpClient(std::string baseUrl);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // bearer: a token sent as "Authorization: Bearer ..." (empty: none).
    HttpResponse Send(const std::string& method, const std::string& path, const std::string& body = {},
                      const std::string& bearer = {}, std::vector<std::pair<std::string, std::string>> headers = {});
    // Seconds to wait for a connection and for each read or write.
    void SetTimeouts(int connectSeconds, int ioSeconds);

private:
    struct Impl;
    Impl* impl_;
};

} // namespace ef
