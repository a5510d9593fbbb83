#pragma once
// A small HTTP/JSON client (cpp-httplib natively, blocking, for worker threads). It answers a status
// and a body, or status 0 with a reason when the service cannot be reached. Never logs headers or
// bodies: they may hold tokens.
//
// The browser has no threads and must not block a frame, so there (HttpClientWeb.cpp) Send goes
// through fetch and a job runs again from its start each time an answer arrives: Send hands back
// the answers recorded so far in order, and the first request not yet answered starts a fetch and
// stalls the run (status 0). The caller drops what a stalled run produced and runs it again later.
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

#ifdef __EMSCRIPTEN__
    // A run starts over: Send answers from the first recorded answer again.
    void Rewind();
    // The last run asked for an answer that has not arrived.
    bool Stalled() const;
    // No fetch is on its way (collects one that has finished).
    bool Answered();
    // The job is done: its answers are dropped.
    void Forget();
#endif

private:
    struct Impl;
    Impl* impl_;
};

} // namespace ef
