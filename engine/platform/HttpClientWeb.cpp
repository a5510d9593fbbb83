// The browser's HttpClient: requests go out through fetch and never block a frame (see HttpClient.h).
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/platform/HttpClient.h"

namespace ef {
namespace {
// Module.efHttp[id]: {status, body, error} once the fetch has settled (status 0: no answer).
EM_JS(int, ef_http_start, (const char* method, const char* url, const char* body, const char* bearer, int timeoutMs), {
    var m = UTF8ToString(method);
    var token = UTF8ToString(bearer);
    Module['efHttp'] = Module['efHttp'] || {};
    var id = Module['efHttpNext'] = (Module['efHttpNext'] || 0) + 1;
    var headers = {};
    if (token) headers['Authorization'] = 'Bearer ' + token;
    var init = {method: m, headers: headers, cache: 'no-store'};
    if (m !== 'GET' && m !== 'DELETE') {
        headers['Content-Type'] = 'application/json';
        init.body = UTF8ToString(body);
    }
    var timer = null;
    if (typeof AbortController !== 'undefined') {
        // The timer covers the whole exchange, since settle clears it only after the body text has
        // been read or the fetch has failed. An abort rejects the promise and so ends in the catch
        // handler as status 0.
        var abort = new AbortController();
        init.signal = abort.signal;
        timer = setTimeout(function() { abort.abort(); }, timeoutMs);
    }
    var settle = function(r) {
        if (timer) clearTimeout(timer);
        Module['efHttp'][id] = r;
    };
    try {
        // fetch can also throw before it returns a promise; the outer catch settles that case too,
        // so the id never waits forever.
        fetch(UTF8ToString(url), init)
            .then(function(r) { return r.text().then(function(t) { settle({status: r.status, body: t, error: ""}); }); })
            .catch(function(e) { settle({status: 0, body: "", error: String((e && e.message) || e)}); });
    } catch (e) {
        settle({status: 0, body: "", error: String((e && e.message) || e)});
    }
    return id;
});
// The status, length and copy calls below read the entry without a check, so they are valid only
// after this has returned 1 and before ef_http_drop.
EM_JS(int, ef_http_settled, (int id), { return Module['efHttp'] && Module['efHttp'][id] ? 1 : 0; });
EM_JS(int, ef_http_status, (int id), { return Module['efHttp'][id].status; });
// which: 0 the body, 1 the error. Bytes, so the C++ side sizes its string first.
EM_JS(int, ef_http_length, (int id, int which), {
    var r = Module['efHttp'][id];
    return new TextEncoder().encode(which ? r.error : r.body).length;
});
// Writes exactly the bytes counted by ef_http_length, with no terminating zero.
EM_JS(void, ef_http_copy, (int id, int which, char* out), {
    var r = Module['efHttp'][id];
    HEAPU8.set(new TextEncoder().encode(which ? r.error : r.body), out);
});
EM_JS(void, ef_http_drop, (int id), { delete Module['efHttp'][id]; });

std::string Take(int id, int which) {
    std::string text(static_cast<size_t>(ef_http_length(id, which)), '\0');
    if (!text.empty()) ef_http_copy(id, which, text.data());
    return text;
}
} // namespace

// State of the replay. For a job with two requests, run 1 starts the first fetch and stalls; run 2
// takes answers[0], starts the second and stalls; run 3 takes both answers and completes.
struct HttpClient::Impl {
    std::string base;
    int timeoutMs = 7000;
    std::vector<HttpResponse> answers;
    size_t next = 0;
    // Ids count up from 1, which leaves 0 free to mean none.
    int inFlight = 0;  // fetch id, 0: none
    bool stalled = false;
};

HttpClient::HttpClient(std::string baseUrl) : impl_(new Impl) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    impl_->base = std::move(baseUrl);
}
HttpClient::~HttpClient() {
    if (impl_->inFlight) ef_http_drop(impl_->inFlight);
    delete impl_;
}

// One timer stands for both limits: 2 and 5 seconds give (2 + 5) * 1000 = 7000 ms, the same as the
// initial value.
void HttpClient::SetTimeouts(int connectSeconds, int ioSeconds) { impl_->timeoutMs = (connectSeconds + ioSeconds) * 1000; }

HttpResponse HttpClient::Send(const std::string& method, const std::string& path, const std::string& body,
                              const std::string& bearer, std::vector<std::pair<std::string, std::string>>) {
    // Answers are matched by position alone, not by method or path, so a job must issue the same
    // requests in the same order on every run.
    if (impl_->next < impl_->answers.size()) return impl_->answers[impl_->next++];
    // These two refusals leave stalled unset, so the caller can tell a final failure from a run
    // that has to be repeated.
    if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE") return {0, {}, "unsupported method " + method};
    if (impl_->base.rfind("http://", 0) != 0 && impl_->base.rfind("https://", 0) != 0)
        return {0, {}, "the service address is not a valid http(s) URL"};
    // A run repeated before the answer arrives finds the fetch still in flight and does not send
    // the request a second time.
    if (!impl_->inFlight)
        impl_->inFlight = ef_http_start(method.c_str(), (impl_->base + path).c_str(), body.c_str(), bearer.c_str(), impl_->timeoutMs);
    impl_->stalled = true;
    return {0, {}, "waiting for the service"};
}

// Keeps the answers and any fetch in flight; only the read position and the stall mark go back.
void HttpClient::Rewind() {
    impl_->next = 0;
    impl_->stalled = false;
}

bool HttpClient::Stalled() const { return impl_->stalled; }

bool HttpClient::Answered() {
    if (!impl_->inFlight) return true;
    const int id = impl_->inFlight;
    if (!ef_http_settled(id)) return false;
    // Everything is copied out of the JavaScript entry before the drop below deletes it.
    HttpResponse r{ef_http_status(id), Take(id, 0), Take(id, 1)};
    if (r.status == 0 && r.error.empty()) r.error = "no answer";
    ef_http_drop(id);
    impl_->inFlight = 0;
    impl_->answers.push_back(std::move(r));
    return true;
}

void HttpClient::Forget() {
    impl_->answers.clear();
    impl_->next = 0;
    impl_->stalled = false;
}

} // namespace ef
#endif
