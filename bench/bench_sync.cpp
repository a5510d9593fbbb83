// The sync service under load on loopback: 1,000 accounts, 20,000 syncs, 64 at a time. A sync is
// what a device does after a change: read its documents, then write one naming the version it was
// based on. Prints, per database, the throughput, p50 and p99 latency of a sync, and the number of
// acknowledged writes missing afterwards (must be 0). Runs the real emberfield-sync program over a
// fresh SQLite file, then over a private PostgreSQL cluster when its programs are installed.
//   bench_sync [ACCOUNTS SYNCS CONCURRENCY]
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/HttpClient.h"

namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A running service process and the address it answers on. A default Server, with pid -1 and an
// empty url, stands for a start that failed; Run tests the url, Stop the pid.
struct Server {
    pid_t pid = -1;
    std::string url;
};

// Forks and executes the service, then learns its address from the first line it prints, which
// reaches this process through a pipe. Listening on port 0 lets the kernel pick a free port, so
// the address cannot be known before that line arrives.
Server Start(const std::vector<std::string>& dbArgs) {
    int out[2];
    if (::pipe(out) != 0) return {};
    std::vector<std::string> all = {EMBERFIELD_SYNC_BINARY, "--listen", "127.0.0.1:0", "--quiet"};
    all.insert(all.end(), dbArgs.begin(), dbArgs.end());
    Server s;
    s.pid = ::fork();
    if (s.pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(out[1], 1);
        // The pointers lead into the strings of the child's copy of `all`, which stay in place
        // until execv replaces the process; execv needs the closing null pointer.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails. _Exit ends the child without running the exit handlers or
        // flushing the stdio buffers it copied from the parent.
        std::_Exit(127);
    }
    ::close(out[1]);
    // With the parent's copy of the write end closed, a child that dies before printing gives end
    // of file here instead of a read that waits forever.
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    auto at = line.find("http://");
    if (at == std::string::npos) return {};
    s.url = line.substr(at, line.find(' ', at) - at);
    return s;
}

// Waits for the process to end, so Run returns only once the service has let go of its database.
// Resetting pid makes a second call do nothing.
void Stop(Server& s) {
    if (s.pid <= 0) return;
    ::kill(s.pid, SIGTERM);
    ::waitpid(s.pid, nullptr, 0);
    s.pid = -1;
}

// Builds both the text that is written and the text expected at the end, so the final check can
// compare whole strings; cash tells one write from the next.
std::string Info(int cash) {
    return R"({"QXID":"ABCDEFGHIJ","nickname":"BENCHMRK","Cash":)" + std::to_string(cash) + R"(,"SelectedCharacter":"1001"})";
}

// One account as its device sees it. The worker that turned `busy` from false to true owns version
// and cash until it clears the flag. The atomic makes the struct impossible to copy or move, so
// the list is built at full size and does not grow.
struct Account {
    std::string id, token;
    std::int64_t version = 0;  // last acknowledged
    int cash = 0;
    std::atomic<bool> busy{false};
};

void Run(const char* name, const std::vector<std::string>& dbArgs, int accounts, int syncs, int concurrency) {
    Server server = Start(dbArgs);
    if (server.url.empty()) {
        std::printf("%s: the service did not start\n", name);
        return;
    }
    std::vector<Account> list(accounts);
    {
        ef::HttpClient http(server.url);
        for (Account& a : list) {
            auto r = json::parse(http.Send("POST", "/v1/accounts", R"({"device":"bench"})").body);
            a.id = r["account"];
            a.token = r["token"];
        }
    }
    std::atomic<int> next{0}, failed{0}, stale{0};
    // One list for each worker, indexed by its number, so latencies are recorded without a lock.
    std::vector<std::vector<double>> latencies(concurrency);
    const auto t0 = Clock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < concurrency; ++w) {
        // `w` is copied because the loop goes on changing it; the rest is held by reference and
        // outlives the threads, which are joined below.
        workers.emplace_back([&, w] {
            ef::HttpClient http(server.url);
            // The shared counter hands out each sync number once, and a worker leaves when its
            // number reaches `syncs`.
            for (int i; (i = next++) < syncs;) {
                // Each account is synced by one device at a time, as a player's devices mostly are.
                Account* a = &list[(i * 7919) % accounts];
                while (a->busy.exchange(true)) a = &list[(a - list.data() + 1) % accounts];
                // The account is now held. With 1,000 accounts, syncs 1 and 2 aim at accounts 919
                // and 838 (7919 and 15838 modulo 1000); a busy one is passed over for its
                // neighbour. The search lies outside the measured time.
                const auto start = Clock::now();
                const std::string docs = "/v1/accounts/" + a->id + "/documents";
                auto read = http.Send("GET", docs, {}, a->token);
                auto put = http.Send("PUT", docs + "/INFO_KEY", json{{"base", a->version}, {"text", Info(a->cash + 1)}}.dump(), a->token);
                latencies[w].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (read.status != 200 || put.status != 200) {
                    (put.status == 409 ? stale : failed)++;
                    if (put.status != 409) std::fprintf(stderr, "%s: a sync failed: read %d, write %d %s%s\n", name, read.status, put.status, put.error.c_str(), put.body.c_str());
                } else {
                    // Version and cash move on only after an acknowledged write, so they describe
                    // exactly what the final check must find.
                    a->version = json::parse(put.body)["version"];
                    ++a->cash;
                }
                // Cleared last: the next worker to take the account then sees the new version and
                // cash.
                a->busy = false;
            }
        });
    }
    for (auto& t : workers) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();

    // Every acknowledged write is there.
    int lost = 0;
    {
        ef::HttpClient http(server.url);
        for (const Account& a : list) {
            if (a.version == 0) continue;
            auto r = json::parse(http.Send("GET", "/v1/accounts/" + a.id + "/documents", {}, a.token).body);
            // On a non-const json, [] adds a null for a key that is absent, so a missing document
            // shows up as null and is counted as lost.
            const json& doc = r["documents"]["INFO_KEY"];
            if (doc.is_null() || doc["version"] != a.version || doc["text"] != Info(a.cash)) ++lost;
        }
    }
    Stop(server);
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // Takes the sorted value at index p * size, kept within the list: for 20,000 latencies p99 is
    // index 19,800.
    auto pct = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, std::size_t(p * all.size()))]; };
    std::printf("%-8s accounts=%d syncs=%d concurrency=%d  %.0f syncs/s  p50=%.2f ms  p99=%.2f ms  failed=%d stale=%d lost_acknowledged=%d\n",
                name, accounts, syncs, concurrency, syncs / seconds, pct(0.50), pct(0.99), failed.load(), stale.load(), lost);
}

// A private cluster in a temporary folder (as nobody when run as root); empty when unavailable.
std::string StartPostgres(fs::path& dir, std::string& as, fs::path& bin) {
    std::error_code ec;
    for (const auto& v : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(v.path() / "bin/initdb")) bin = v.path() / "bin";
    if (bin.empty()) return {};
    char pattern[] = "/tmp/emberfield-bench-pg-XXXXXX";
    if (!::mkdtemp(pattern)) return {};
    dir = pattern;
    // The PostgreSQL programs refuse to run as root, so the folder goes to nobody and the commands
    // run as that user.
    if (::geteuid() == 0) {
        passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return {};
        as = "runuser -u nobody -- ";
    }
    // Derived from the process id (23456 gives 43456), so benches running together mostly differ.
    // With listen_addresses empty there is no TCP listener; the port only names the socket file in
    // the private folder.
    const int port = 40000 + int(::getpid() % 20000);
    const std::string log = " >>" + (dir / "setup.log").string() + " 2>&1";
    if (std::system((as + (bin / "initdb").string() + " -D " + (dir / "data").string() + " -A trust -U postgres" + log).c_str()) != 0) return {};
    if (std::system((as + (bin / "pg_ctl").string() + " -D " + (dir / "data").string() + " -o \"-k " + dir.string() + " -p " +
                     std::to_string(port) + " -c listen_addresses='' -c max_connections=200\" -l " + (dir / "log").string() + " -w start" + log)
                        .c_str()) != 0)
        return {};
    // A host that is a path makes the client library look for a Unix socket in that folder.
    return "host=" + dir.string() + " port=" + std::to_string(port) + " user=postgres dbname=postgres";
}
} // namespace

int main(int argc, char** argv) {
    int accounts = 1000, syncs = 20000, concurrency = 64;
    if (argc == 4) {
        accounts = std::atoi(argv[1]);
        syncs = std::atoi(argv[2]);
        concurrency = std::atoi(argv[3]);
    }
    char pattern[] = "/tmp/emberfield-bench-sync-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    Run("sqlite", {"--db", (dir / "sync.db").string()}, accounts, syncs, concurrency);
    fs::remove_all(dir);

    fs::path pgDir, bin;
    std::string as;
    const std::string conninfo = StartPostgres(pgDir, as, bin);
    if (conninfo.empty()) {
        std::printf("postgres skipped: no PostgreSQL server programs (apt-get install postgresql)\n");
    } else {
        Run("postgres", {"--postgres", conninfo}, accounts, syncs, concurrency);
        std::system((as + (bin / "pg_ctl").string() + " -D " + (pgDir / "data").string() + " -m fast -w stop >/dev/null 2>&1").c_str());
    }
    // The path is also set when the setup failed after making the folder, so the leftovers are
    // removed in that case too.
    if (!pgDir.empty()) fs::remove_all(pgDir);
    return 0;
}
