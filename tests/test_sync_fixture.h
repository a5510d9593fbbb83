#pragma once
// The sync service as the tests meet it: the real emberfield-sync program started on a free
// loopback port over a private SQLite file or a private PostgreSQL cluster (started in a temporary
// folder, as an unprivileged user when the tests run as root), and JSON calls through the game's own
// HTTP client.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/HttpClient.h"
#include "test_environment.h"

namespace sync_test {
namespace fs = std::filesystem;
using json = nlohmann::json;

// A running emberfield-sync; killed (SIGKILL) when dropped.
class SyncServer {
public:
    // args: the database flags ("--db FILE" or "--postgres CONNINFO") and any others.
    explicit SyncServer(std::vector<std::string> args, int port = 0) { Start(std::move(args), port); }
    ~SyncServer() { Kill(SIGKILL); }
    SyncServer(const SyncServer&) = delete;
    SyncServer& operator=(const SyncServer&) = delete;

    bool Running() const { return pid_ > 0; }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& Failure() const { return failure_; }

    void Kill(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    void Start(std::vector<std::string> args, int port) {
        int out[2];
        if (::pipe(out) != 0) return;
        std::vector<std::string> all = {EMBERFIELD_SYNC_BINARY, "--listen", "127.0.0.1:" + std::to_string(port), "--quiet"};
        all.insert(all.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test program that crashed
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            std::_Exit(127);
        }
        ::close(out[1]);
        // The first line names the port: "emberfield-sync: listening on http://127.0.0.1:PORT (...)".
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const std::string marker = "http://127.0.0.1:";
        auto at = line.find(marker);
        if (at == std::string::npos) {
            failure_ = "emberfield-sync did not start: '" + line + "'";
            Kill(SIGKILL);
            return;
        }
        port_ = std::atoi(line.c_str() + at + marker.size());
    }

    pid_t pid_ = -1;
    int port_ = 0;
    std::string failure_;
};

// A private PostgreSQL cluster over a Unix socket in a temporary folder; Available() is false (with
// a reason) when the postgres programs are not installed.
class PostgresCluster {
public:
    PostgresCluster() {
        for (const auto& dir : {"/usr/lib/postgresql"}) {
            std::error_code ec;
            if (!fs::is_directory(dir, ec)) continue;
            for (const auto& version : fs::directory_iterator(dir, ec))
                if (fs::exists(version.path() / "bin" / "initdb")) bin_ = version.path() / "bin";
        }
        if (bin_.empty()) {
            reason_ = "the PostgreSQL server programs are not installed (apt-get install postgresql)";
            return;
        }
        // Straight under /tmp (mkdtemp): the cluster's user must be able to reach its folder.
        char pattern[] = "/tmp/emberfield-pg-XXXXXX";
        if (!::mkdtemp(pattern)) {
            reason_ = "cannot make a temporary folder for the cluster";
            return;
        }
        dir_ = pattern;
        port_ = 40000 + int(::getpid() % 20000);
        std::string as;
        if (::geteuid() == 0) {
            // PostgreSQL refuses to run as root: the cluster belongs to nobody.
            passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                reason_ = "cannot give " + dir_.string() + " to the user nobody";
                return;
            }
            as = "runuser -u nobody -- ";
        }
        as_ = as;
        const std::string data = (dir_ / "data").string();
        if (!Run(as + (bin_ / "initdb").string() + " -D " + data + " -A trust -U postgres --no-sync")) {
            reason_ = "initdb failed: " + Tail(dir_ / "setup.log");
            return;
        }
        if (!Run(as + (bin_ / "pg_ctl").string() + " -D " + data + " -o \"-k " + dir_.string() + " -p " + std::to_string(port_) +
                 " -c listen_addresses='' -c max_connections=200 -c fsync=on\" -l " + (dir_ / "log").string() + " -w start")) {
            reason_ = "pg_ctl start failed: " + Tail(dir_ / "log");
            return;
        }
        started_ = true;
    }
    ~PostgresCluster() {
        if (started_) Run(as_ + (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() + " -m immediate -w stop");
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    bool Available() const { return started_; }
    const std::string& Reason() const { return reason_; }
    std::string Conninfo() const { return "host=" + dir_.string() + " port=" + std::to_string(port_) + " user=postgres dbname=postgres"; }

private:
    static std::string Tail(const fs::path& file) {
        std::string text, line;
        if (FILE* f = std::fopen(file.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, f)) text += buf;
            std::fclose(f);
        }
        return text.size() > 600 ? text.substr(text.size() - 600) : text;
    }
    bool Run(const std::string& command) {
        return std::system((command + " >>" + (dir_ / "setup.log").string() + " 2>&1").c_str()) == 0;
    }
    fs::path bin_, dir_;
    std::string reason_, as_;
    int port_ = 0;
    bool started_ = false;
};

struct Answer {
    int status = 0;
    json body;
};

inline Answer Call(ef::HttpClient& http, const std::string& method, const std::string& path, const json& body = nullptr,
                   const std::string& token = {}, std::vector<std::pair<std::string, std::string>> headers = {}) {
    ef::HttpResponse r = http.Send(method, path, body.is_null() ? std::string() : body.dump(), token, std::move(headers));
    Answer a{r.status, nullptr};
    if (!r.body.empty()) a.body = json::parse(r.body, nullptr, false);
    return a;
}

struct Account {
    std::string account, device, token;
};

inline Account NewAccount(ef::HttpClient& http) {
    Answer a = Call(http, "POST", "/v1/accounts", json{{"device", "test"}});
    EXPECT_EQ(a.status, 201);
    if (a.status != 201) return {};
    return {a.body["account"], a.body["device"], a.body["token"]};
}

} // namespace sync_test
