/*
 * Keeps the documents named by the installed rules in step with an HTTP sync service. The main
 * thread takes a snapshot of them and queues a round; one worker thread (in the browser, Poll
 * itself) talks to the service, and the result comes back through a second queue to be applied on
 * the main thread. Beside each document the store holds the text and version last agreed with the
 * account, which tells whether the device, the service or both have changed since. One round is in
 * flight at a time. A failed round is retried after a growing delay, and a sign-in holds back new
 * rounds until its code has been answered.
 */
#include "engine/platform/CloudSyncClient.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/Engine.h"
#include "engine/platform/HttpClient.h"

namespace ef {
namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {
// One set of rules for the whole process. The main thread and the worker both read it without a
// lock, so it has to be installed before a round can run.
CloudSyncClient::DocumentRules& Rules() {
    static CloudSyncClient::DocumentRules rules;
    return rules;
}

// Key of the record kept beside a document: for "save" it is "_sync_save", holding a JSON object
// with the account, the version and the text last agreed.
std::string AgreedKey(std::string_view key) { return "_sync_" + std::string(key); }

struct Credentials {
    std::string account, device, token;
    bool Empty() const { return token.empty(); }
};

// One document as it stood when the round started. local is kept until Apply, which compares it
// with the store to notice writes made while the round was under way.
struct Item {
    std::string key, local;
    bool agreed = false;  // a version agreed with this account exists
    std::int64_t version = 0;
    std::string agreedText;
};

// A text that device and service both accept for a key, with the version the service gave it. It
// may be our push, the service's own text or a replay of both.
struct Agreed {
    std::string key;
    std::int64_t version;
    std::string text;
};

// Result of a round. On failure created and agreed still hold what was achieved before the error,
// and Apply stores them all the same.
struct RoundOut {
    bool ok = false;
    std::string error;
    std::optional<Credentials> created;
    std::vector<Agreed> agreed;
};

// Turns malformed input into nothing instead of an exception. An empty body or a missing agreed
// record takes this path too.
std::optional<json> ParseJson(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// Status 0 means that no HTTP answer came. Otherwise the service's own "error" text is added when
// the body has one, as in "status 429 (slow down)".
std::string Describe(const HttpResponse& r) {
    if (r.status == 0) return "no answer (" + r.error + ")";
    std::string message;
    if (auto j = ParseJson(r.body); j && j->is_object() && j->contains("error") && (*j)["error"].is_string())
        message = (*j)["error"].get<std::string>();
    return "status " + std::to_string(r.status) + (message.empty() ? "" : " (" + message + ")");
}

// Puts the change from base to mine onto theirs. Without a replay rule there is no result and the
// caller picks the fallback: RunRound takes the service's text, Apply keeps the device's. It is
// called from both threads.
std::optional<std::string> Replay(std::string_view key, std::string_view base, std::string_view mine, std::string_view theirs) {
    if (!Rules().replay) return std::nullopt;
    return Rules().replay(key, base, mine, theirs);
}

// One round against the service, on the worker thread.
RoundOut RunRound(HttpClient& http, Credentials creds, const std::string& deviceName, const std::vector<Item>& items) {
    RoundOut out;
    if (creds.Empty()) {
        HttpResponse r = http.Send("POST", "/v1/accounts", json{{"device", deviceName}}.dump());
        auto j = r.status == 201 ? ParseJson(r.body) : std::nullopt;
        // A field that is absent reads as null here, so it fails the string test like one of the
        // wrong type.
        if (!j || !j->is_object() || !(*j)["account"].is_string() || !(*j)["token"].is_string() || !(*j)["device"].is_string()) {
            out.error = "creating an account: " + Describe(r);
            return out;
        }
        creds = {(*j)["account"], (*j)["device"], (*j)["token"]};
        // Reported before anything else can fail: if the next request gets no answer, Apply still
        // saves the account and the retry uses it instead of creating another.
        out.created = creds;
    }
    const std::string base = "/v1/accounts/" + creds.account + "/documents";
    HttpResponse r = http.Send("GET", base, {}, creds.token);
    auto j = r.status == 200 ? ParseJson(r.body) : std::nullopt;
    if (!j || !j->is_object() || !(*j)["documents"].is_object()) {
        out.error = "reading the documents: " + Describe(r);
        return out;
    }
    // All keys are compared with this one reading. Another device may write before our PUT
    // arrives; the 409 branch below deals with that.
    const json& docs = (*j)["documents"];
    for (const Item& item : items) {
        std::optional<Agreed> server;
        if (auto it = docs.find(item.key); it != docs.end() && it->is_object() && (*it)["text"].is_string() &&
                                           (*it)["version"].is_number_integer())
            server = Agreed{item.key, (*it)["version"].get<std::int64_t>(), (*it)["text"].get<std::string>()};
        // A document that was never agreed counts as changed, even if its text happens to match
        // the service's.
        const bool dirty = !item.agreed || item.local != item.agreedText;
        if (server && item.agreed && server->text == item.local) {
            // Our own earlier write, whose answer was lost: it is there already, never replay it twice.
            out.agreed.push_back(*server);
            continue;
        }
        if (server && (!item.agreed || !dirty)) {
            // First contact takes the account's value; an unchanged key takes a newer one.
            out.agreed.push_back(*server);
            continue;
        }
        // From here on either the service lacks the key or the device changed an agreed text. An
        // empty device text is not pushed.
        if (item.local.empty()) continue;
        // Push: our change onto the version we saw, replayed again after every refusal.
        std::int64_t onto = server ? server->version : 0;
        std::string text = item.local;
        // The service moved on since we last agreed, so both sides changed. Agreed at version 3
        // with the service now at 5: our change since 3 is replayed onto the text of 5 and sent
        // with base 5. If the version is still 3, the local text goes out as it is.
        if (server && item.agreed && server->version != item.version) {
            if (auto replayed = Replay(item.key, item.agreedText, item.local, server->text)) text = *replayed;
            else text = server->text;
        }
        bool settled = false;
        for (int attempt = 0; attempt < 8 && !settled; ++attempt) {
            // Nothing is left to send when the replay changed nothing or fell back to the
            // service's text; its version is recorded without a PUT.
            if (server && text == server->text) {
                out.agreed.push_back(*server);
                settled = true;
                break;
            }
            HttpResponse w = http.Send("PUT", base + "/" + item.key, json{{"base", onto}, {"text", text}}.dump(), creds.token);
            auto answer = ParseJson(w.body);
            if (w.status == 200 && answer && (*answer)["version"].is_number_integer()) {
                out.agreed.push_back({item.key, (*answer)["version"].get<std::int64_t>(), text});
                settled = true;
            } else if (w.status == 409 && answer && (*answer)["version"].is_number_integer()) {
                // Refused as stale: the answer carries the current version and text. If 6 was
                // written while we sent base 5, the next attempt replays onto 6 and sends base 6.
                onto = (*answer)["version"].get<std::int64_t>();
                if (!(*answer)["text"].is_string()) {
                    // The service has a version but no text for the key, so there is nothing to
                    // replay onto; the same text is sent again with the new base.
                    server.reset();
                    continue;
                }
                server = Agreed{item.key, onto, (*answer)["text"].get<std::string>()};
                // On first contact the account's value wins; otherwise our changes go onto it.
                std::optional<std::string> replayed;
                // The replay starts from the original local text, not from the previous attempt's
                // result, which would apply our change twice.
                if (item.agreed) replayed = Replay(item.key, item.agreedText, item.local, server->text);
                text = replayed.value_or(server->text);
            } else {
                // Ends the round for the remaining keys as well; they are compared afresh in the
                // retry.
                out.error = "writing " + item.key + ": " + Describe(w);
                return out;
            }
        }
        if (!settled) {
            out.error = "writing " + item.key + ": still refused as stale after several replays";
            return out;
        }
    }
    out.ok = true;
    return out;
}

// The worker thread and its queues; shared so a worker still waiting on the network at exit can
// be left to finish on its own. The browser has no worker: Poll pumps the jobs through fetch.
struct Shared {
    // Guards the members below except url, which is set before the worker starts and only read
    // afterwards.
    std::mutex mutex;
    std::condition_variable wake, finishedSignal;
    // Jobs run on the worker in the order queued; what they put into finished runs on the main
    // thread, in order too.
    std::deque<std::function<void(HttpClient&)>> jobs;
    std::deque<std::function<void()>> finished;
    // working is true while a job taken from the queue is running, a time when jobs may already be
    // empty.
    bool stop = false, working = false;
    std::string url;
};

#ifdef __EMSCRIPTEN__
// The page names its service with Module.syncUrl (set by whoever hosts it) or ?sync=URL. A link
// may carry any query, so ?sync= is taken only for a service on the page's own host: a link from
// elsewhere cannot send a player's progress to, or take documents from, a stranger's service.
EM_JS(int, ef_sync_url_length, (), {
    var url = Module['syncUrl'] || "";
    var asked = null;
    try {
        asked = new URLSearchParams(location.search).get('sync');
    } catch (e) {}
    if (!url && asked) {
        var host = null;
        try {
            // Throws for anything that is not an absolute URL, which leaves host null and the
            // parameter refused. hostname leaves out the port, so a service on another port of the
            // page's host is accepted.
            host = new URL(asked).hostname;
        } catch (e) {}
        if (host && host === location.hostname) url = asked;
        else console.warn('emberfield: ?sync= names a service on another host than the page; the cloud save stays in this browser');
    }
    Module['efSyncUrl'] = String(url);
    return new TextEncoder().encode(Module['efSyncUrl']).length;
});
EM_JS(void, ef_sync_url_copy, (char* out), { HEAPU8.set(new TextEncoder().encode(Module['efSyncUrl']), out); });

std::string PageSyncUrl() {
    // The length call has to come first: it also works out the URL and stores it in
    // Module.efSyncUrl for the copy. Both count UTF-8 bytes, so the buffer fits exactly.
    std::string url(static_cast<size_t>(ef_sync_url_length()), '\0');
    if (!url.empty()) ef_sync_url_copy(url.data());
    return url;
}
#endif

#ifndef __EMSCRIPTEN__
void WorkerLoop(std::shared_ptr<Shared> shared) {
    HttpClient http(shared->url);
    for (;;) {
        std::function<void(HttpClient&)> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stop || !shared->jobs.empty(); });
            // Reached with no jobs only when stop is set. Jobs still queued at that point would be
            // run first, which is why the destructor clears them.
            if (shared->jobs.empty()) return;
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
            // Set under the same lock that takes the job, so the destructor finds a job either in
            // the queue or marked as working, never in between.
            shared->working = true;
        }
        // Runs without the lock, so the main thread can queue and drain while the network is slow.
        job(http);
        std::lock_guard lock(shared->mutex);
        shared->working = false;
        shared->finishedSignal.notify_all();
    }
}
#endif
} // namespace

void CloudSyncClient::SetDocumentRules(DocumentRules rules) { Rules() = std::move(rules); }

std::string CloudSyncClient::ConfiguredUrl(const std::string& setting) {
    if (!setting.empty()) return setting;
#ifdef __EMSCRIPTEN__
    return PageSyncUrl();
#else
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("EMBERFIELD_SYNC_URL"); env && *env) return env;
    return {};
#endif
}

struct CloudSyncClient::Impl {
    CloudKeyValueStore& store;
    std::string url;
    fs::path credentialsPath;
    Credentials creds;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::thread worker;
#ifdef __EMSCRIPTEN__
    std::unique_ptr<HttpClient> http;

    // The front job runs again from its start with the answers it has had, until it needs none that
    // is still on its way; what a stalled run finished is dropped.
    void PumpJobs() {
        while (!shared->jobs.empty()) {
            if (!http->Answered()) return;
            // A stalled run may already have queued a result built from incomplete answers;
            // cutting the queue back to this length removes it and keeps earlier ones.
            const size_t before = shared->finished.size();
            http->Rewind();
            shared->jobs.front()(*http);
            if (http->Stalled()) {
                shared->finished.resize(before);
                return;
            }
            shared->jobs.pop_front();
            http->Forget();
        }
    }
#endif

    // requested: a caller wants a round. retryDue: one is owed once retryAt has passed. signingIn:
    // a code is being redeemed and no round may start. quitting: results are stored but no event
    // or callback runs.
    bool requested = false, inFlight = false, retryDue = false, signingIn = false, quitting = false;
    int ops = 0;  // transfer-code and sign-in jobs on the worker
    std::vector<std::function<void(bool)>> waiting;
    Clock::time_point retryAt{};
    Clock::time_point roundStarted{};
    std::chrono::milliseconds backoff{1000};

    Impl(CloudKeyValueStore& s, std::string u, fs::path p) : store(s), url(std::move(u)), credentialsPath(std::move(p)) {}

    void LoadCredentials() {
        std::ifstream in(credentialsPath);
        // No file yet is the normal first start: creds stay empty and the first round creates an
        // account.
        if (!in) return;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto j = ParseJson(text);
        if (!j || !j->is_object() || !(*j)["token"].is_string() || !(*j)["account"].is_string() || !(*j)["device"].is_string()) {
            Log::Error("cloud save: " + credentialsPath.string() + " is not a credentials file; it is left as it is and not used");
            return;
        }
        // A token goes only to the service that issued it.
        if (!(*j)["url"].is_string() || (*j)["url"].get<std::string>() != url) {
            Log::Warning("cloud save: " + credentialsPath.string() + " belongs to another sync service; this one gets a new account");
            return;
        }
        creds = {(*j)["account"], (*j)["device"], (*j)["token"]};
    }

    // Writes a temporary file and renames it over the old one, so an interrupted save does not
    // leave half a token in the real file.
    void SaveCredentials() {
        const json j{{"url", url}, {"account", creds.account}, {"device", creds.device}, {"token", creds.token}};
        const fs::path temp = credentialsPath.string() + ".new";
        std::error_code ec;
        {
            std::ofstream out(temp, std::ios::trunc);
            // Access is narrowed to the owner before the token is written into the file.
            fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, ec);
            out << j.dump() << '\n';
            // Forces the data out so that a full disk shows up in the check below, before the good
            // file is replaced.
            out.flush();
            if (!out) {
                Log::Error("cloud save: cannot write " + temp.string());
                return;
            }
        }
        fs::rename(temp, credentialsPath, ec);
        if (ec) Log::Error("cloud save: cannot write " + credentialsPath.string() + ": " + ec.message());
    }

    // Reads the store, so it belongs on the main thread. An agreed record counts only if it names
    // the current account; after a change of account its versions mean nothing and the document is
    // treated as first contact.
    std::vector<Item> Snapshot() {
        std::vector<Item> items;
        for (const std::string& key : Rules().keys) {
            Item item;
            item.key = key;
            item.local = store.GetString(key);
            if (auto j = ParseJson(store.GetString(AgreedKey(key))); j && j->is_object() && (*j)["account"].is_string() &&
                                                                    (*j)["account"] == creds.account && !creds.Empty() &&
                                                                    (*j)["version"].is_number_integer() && (*j)["text"].is_string()) {
                item.agreed = true;
                item.version = (*j)["version"];
                item.agreedText = (*j)["text"];
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    bool HasPendingChanges() {
        for (const Item& item : Snapshot())
            if (!item.local.empty() && (!item.agreed || item.local != item.agreedText)) return true;
        return false;
    }

    void Queue(std::function<void(HttpClient&)> job) {
        std::lock_guard lock(shared->mutex);
        shared->jobs.push_back(std::move(job));
        shared->wake.notify_one();
    }

    void Finish(std::function<void()> onMain) {
        std::lock_guard lock(shared->mutex);
        shared->finished.push_back(std::move(onMain));
        shared->finishedSignal.notify_all();
    }

    void StartRound(std::vector<std::function<void(bool)>> callbacks) {
        inFlight = true;
        roundStarted = Clock::now();
        std::vector<Item> items = Snapshot();
        // The job holds its own reference to the queues and uses self only in the result, which
        // runs on the main thread. A round can therefore outlive this object and still have a
        // valid queue to finish into.
        auto shared_ = shared;
        Impl* self = this;
        Queue([self, shared_, items, creds = creds, callbacks = std::move(callbacks)](HttpClient& http) mutable {
            auto out = std::make_shared<RoundOut>(RunRound(http, creds, "emberfield", items));
            std::lock_guard lock(shared_->mutex);
            // items and callbacks are copied, not moved, because in the browser the same job can
            // run several times before it completes.
            shared_->finished.push_back([self, out, items, callbacks] { self->Apply(*out, items, callbacks); });
            shared_->finishedSignal.notify_all();
        });
    }

    void Apply(const RoundOut& out, const std::vector<Item>& items, const std::vector<std::function<void(bool)>>& callbacks) {
        inFlight = false;
        if (out.created) {
            creds = *out.created;
            SaveCredentials();
            Log::Info("cloud save: this device has a new account " + creds.account + " on " + url);
        }
        std::vector<std::string> changed;
        bool again = false;
        for (const Agreed& a : out.agreed) {
            auto item = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.key == a.key; });
            const std::string current = store.GetString(a.key);
            std::string value = a.text;
            // Sent "A", the player wrote "B" meanwhile, and "C" was agreed: B's change from A is
            // replayed onto C. Without a replay B stays, differs from the record holding C, and is
            // pushed by the follow-up round.
            if (item != items.end() && current != item->local) {
                // Changed during the round: those changes are replayed onto what was agreed.
                value = Replay(a.key, item->local, current, a.text).value_or(current);
                again = true;
            }
            const std::string record = json{{"account", creds.account}, {"version", a.version}, {"text", a.text}}.dump();
            // Text and record change in one transaction. Were only the text stored, the next round
            // would take the service's text for a local change.
            store.WriteTogether([&] {
                if (value != current) store.SetString(a.key, value);
                store.SetString(AgreedKey(a.key), record);
            });
            if (value != current) changed.push_back(a.key);
        }
        if (out.ok) {
            backoff = std::chrono::milliseconds(1000);
            // Changes made during the round make another one due at once, since retryAt is now.
            retryDue = again;
            retryAt = Clock::now();
        } else {
            Log::Warning("cloud save: sync with " + url + " failed: " + out.error + "; the device copy keeps every change and retries in " +
                         std::to_string(backoff.count() / 1000) + " s");
            retryAt = Clock::now() + backoff;
            // The waits run 1, 2, 4, 8, 16, 32 and then 60 seconds until a round succeeds.
            backoff = std::min(backoff * 2, std::chrono::milliseconds(60000));
            retryDue = true;
        }
        if (quitting) return;
        if (!changed.empty()) store.OnSavedDataChanged.Invoke(changed);
        store.OnSyncComplete.Invoke(out.ok);
        for (const auto& callback : callbacks)
            if (callback) callback(out.ok);
    }

    void Drain() {
        std::deque<std::function<void()>> done;
        {
            std::lock_guard lock(shared->mutex);
            // The results run after the lock is released, because some of them queue new jobs and
            // would deadlock on the mutex. Results that arrive meanwhile wait for the next Drain.
            done.swap(shared->finished);
        }
        for (auto& f : done) f();
    }

    void Poll() {
        Step();
        // A headless run is replayable: what it asked of the service is answered in the frame that
        // asked, so no result lands on a frame that depends on the network's speed.
        if (!Engine::Get().headless()) return;
        // A round that hangs is waited for QUIT_WAIT from its start, however many frames ask.
        auto deadline = Clock::now() + CloudSyncClient::QUIT_WAIT;
        if (inFlight) deadline = std::min(deadline, roundStarted + CloudSyncClient::QUIT_WAIT);
        while (Busy() && Clock::now() < deadline) {
            {
                std::unique_lock lock(shared->mutex);
                shared->finishedSignal.wait_until(lock, deadline, [&] { return !shared->finished.empty(); });
            }
            Step();
        }
    }

    // A retry waiting for its time does not count, so a headless frame does not sit out a backoff.
    bool Busy() const { return inFlight || requested || signingIn || ops > 0; }

    // Applies finished work and starts a due round.
    void Step() {
#ifdef __EMSCRIPTEN__
        PumpJobs();
#endif
        Drain();
        if (inFlight || signingIn) return;
        // Read after Drain, which may have moved retryAt to the present; an earlier reading would
        // make a sync requested by a sign-in look too early and fail it.
        const auto now = Clock::now();
        if (requested) {
            requested = false;
            std::vector<std::function<void(bool)>> callbacks;
            // Requests made since the last round share this one. Those made during a round wait
            // for the next, as their writes may have missed the snapshot.
            callbacks.swap(waiting);
            if (now < retryAt) {
                // Backing off: the request fails at once; the changes wait for the retry.
                store.OnSyncComplete.Invoke(false);
                for (auto& callback : callbacks)
                    if (callback) callback(false);
                return;
            }
            StartRound(std::move(callbacks));
        } else if (retryDue && now >= retryAt) {
            retryDue = false;
            StartRound({});
        }
    }

    // Waits for the current round only. Unlike Step it starts no new one, so quitting cannot go
    // from round to round.
    void AwaitRound(Clock::time_point deadline) {
        while (inFlight && Clock::now() < deadline) {
            {
                std::unique_lock lock(shared->mutex);
                shared->finishedSignal.wait_until(lock, deadline, [&] { return !shared->finished.empty(); });
            }
            Drain();
        }
    }
};

CloudSyncClient::CloudSyncClient(CloudKeyValueStore& store, std::string url, fs::path credentialsPath)
    : impl_(std::make_unique<Impl>(store, std::move(url), std::move(credentialsPath))) {
    while (!impl_->url.empty() && impl_->url.back() == '/') impl_->url.pop_back();
    // Has to precede the worker thread, which builds its HttpClient from it.
    impl_->shared->url = impl_->url;
    // Needs the url with its trailing slashes removed, since the credentials are accepted only on
    // an exact match.
    impl_->LoadCredentials();
#ifdef __EMSCRIPTEN__
    impl_->http = std::make_unique<HttpClient>(impl_->url);
#else
    impl_->worker = std::thread(WorkerLoop, impl_->shared);
#endif
    Log::Info("cloud save: syncing with " + impl_->url + (impl_->creds.Empty() ? " (no account yet)" : " as account " + impl_->creds.account));
}

CloudSyncClient::~CloudSyncClient() {
    Impl& d = *impl_;
#ifdef __EMSCRIPTEN__
    // A page cannot wait for the network; what is pending is pushed on the next visit.
    d.shared->jobs.clear();
    d.shared->finished.clear();
#else
    // Set before Drain, so results applied from here on reach the store without calling listeners
    // that may be going away.
    d.quitting = true;
    d.Drain();
    // Ignores any backoff: this is the last chance to push in this run.
    if (!d.inFlight && !d.signingIn && d.HasPendingChanges()) d.StartRound({});
    // The push of what is pending gets QUIT_WAIT from its start (it may have started a frame ago).
    const auto deadline = std::min(Clock::now() + QUIT_WAIT, d.roundStarted + QUIT_WAIT);
    d.AwaitRound(deadline);
    if (d.inFlight) Log::Warning("cloud save: quitting with changes not yet pushed to " + d.url + "; they are pushed on the next start");
    bool idle;
    {
        std::lock_guard lock(d.shared->mutex);
        d.shared->stop = true;
        d.shared->jobs.clear();
        d.shared->finished.clear();
        // With the queue cleared under the same lock, an idle worker can only wake and return, so
        // the join below is short.
        idle = !d.shared->working;
        d.shared->wake.notify_all();
    }
    // A worker still waiting on the network owns only the shared queues; it ends on its own.
    if (idle) d.worker.join();
    else d.worker.detach();
#endif
}

void CloudSyncClient::Synchronize(std::function<void(bool)> done) {
    impl_->requested = true;
    if (done) impl_->waiting.push_back(std::move(done));
}

void CloudSyncClient::Poll() { impl_->Poll(); }

bool CloudSyncClient::Busy() const { return impl_->Busy(); }

// Answers from the record in the store without asking the service, and gives nothing for a key
// outside the rules or one not agreed with the current account.
std::optional<std::string> CloudSyncClient::AgreedText(std::string_view key) const {
    for (const Item& item : impl_->Snapshot())
        if (item.key == key && item.agreed) return item.agreedText;
    return std::nullopt;
}

bool CloudSyncClient::Adopt(std::string_view key, std::string_view expected) {
    auto agreed = AgreedText(key);
    if (!agreed || *agreed != expected) return false;
    // The device text now equals the agreed record, so the next round sees no change to push.
    impl_->store.SetString(key, expected);
    return true;
}

const std::string& CloudSyncClient::Url() const { return impl_->url; }
std::string CloudSyncClient::AccountId() const { return impl_->creds.account; }

void CloudSyncClient::RequestTransferCode(std::function<void(std::string, std::string)> done) {
    Impl* d = impl_.get();
    ++d->ops;
    // Syncing first makes sure that an account exists and that the other device will find the
    // current progress under it.
    Synchronize([d, done = std::move(done)](bool ok) {
        if (!ok || d->creds.Empty()) {
            --d->ops;
            if (done) done({}, "the sync service cannot be reached");
            return;
        }
        // creds are read now, not when the code was requested, because the sync just finished may
        // have created the account.
        d->Queue([d, creds = d->creds, done](HttpClient& http) {
            HttpResponse r = http.Send("POST", "/v1/accounts/" + creds.account + "/transfer-codes", "{}", creds.token);
            auto j = r.status == 201 ? ParseJson(r.body) : std::nullopt;
            std::string code, error;
            if (j && j->is_object() && (*j)["code"].is_string()) code = (*j)["code"];
            else error = "making a transfer code: " + Describe(r);
            d->Finish([d, done, code, error] {
                --d->ops;
                if (done) done(code, error);
            });
        });
    });
}

void CloudSyncClient::RequestSignIn(const std::string& code, std::function<void(std::string)> done) {
    Impl* d = impl_.get();
    // A round already in flight was queued earlier, so it is applied before the sign-in; new ones
    // wait until the flag falls.
    d->signingIn = true;
    d->Queue([d, code, creds = d->creds, done = std::move(done)](HttpClient& http) {
        HttpResponse r = http.Send("POST", "/v1/transfer-codes/redeem", json{{"code", code}, {"device", "emberfield"}}.dump(), creds.token);
        auto j = r.status == 200 ? ParseJson(r.body) : std::nullopt;
        std::optional<Credentials> got;
        std::string error;
        if (j && j->is_object() && (*j)["account"].is_string() && (*j)["token"].is_string() && (*j)["device"].is_string())
            got = Credentials{(*j)["account"], (*j)["device"], (*j)["token"]};
        else if (r.status == 404) error = "the transfer code is not known, was used already or has expired";
        else if (r.status == 429) error = "too many tries; wait ten minutes";
        else error = "redeeming the code: " + Describe(r);
        d->Finish([d, got, error, done] {
            d->signingIn = false;
            if (!got) {
                if (done) done(error);
                return;
            }
            // The device's own documents stay on the device, set aside, before the account's arrive.
            const auto stamp = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::system_clock::now().time_since_epoch()).count());
            // One transaction for all documents, so a killed process has either set every one
            // aside or none.
            d->store.WriteTogether([&] {
                for (const std::string& key : Rules().keys) {
                    const std::string text = d->store.GetString(key);
                    if (!text.empty()) d->store.SetString(key + "_before_sign_in_" + stamp, text);
                    // Without an agreed record the next round is first contact, and the account's
                    // texts win over the ones copied above.
                    d->store.SetString(AgreedKey(key), "");
                }
            });
            d->creds = *got;
            d->SaveCredentials();
            // Lifts a backoff left from the old account, which would otherwise fail the sync
            // requested below.
            d->retryAt = Clock::now();
            Log::Info("cloud save: this device now belongs to account " + d->creds.account);
            d->store.OnUserChanged.Invoke();
            d->requested = true;
            // done waits for the first sync with the new account. An empty text means success; a
            // failed sync still leaves the device signed in, and the message says so.
            d->waiting.push_back([done](bool ok) {
                if (done) done(ok ? std::string() : std::string("signed in; the account's progress arrives when the service answers"));
            });
        });
    });
}

bool CloudSyncClient::WaitIdle(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
        // Polls before looking at the time, so a wait of zero still does one step.
        Poll();
        if (!Busy()) return true;
        if (Clock::now() >= deadline) return false;
        std::unique_lock lock(impl_->shared->mutex);
        impl_->shared->finishedSignal.wait_for(lock, std::chrono::milliseconds(20), [&] { return !impl_->shared->finished.empty(); });
    }
}

} // namespace ef
