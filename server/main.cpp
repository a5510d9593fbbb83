// emberfield-sync: the game's cloud save service. One process serves HTTP/JSON on one address and
// keeps its state in an SQLite file (--db) or a PostgreSQL database (--postgres) that several
// processes behind a load balancer may share; the processes themselves keep no state.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>

#include "server/Secrets.h"
#include "server/SyncDatabase.h"
#include "server/SyncService.h"
#include "server/SyncStore.h"

namespace {
constexpr const char* kUsage =
    "usage: emberfield-sync --listen HOST:PORT (--db FILE | --postgres CONNINFO) [--threads N]\n"
    "                       [--db-connections N] [--trust-proxy] [--quiet]\n"
    "  --listen HOST:PORT   address to serve on (port 0: any free port, printed at start)\n"
    "  --db FILE            SQLite database file (made when missing)\n"
    "  --postgres CONNINFO  PostgreSQL connection string, e.g. \"host=db dbname=sync sslmode=require\"\n"
    "  --trust-proxy        take the caller's address from X-Forwarded-For (behind a load balancer)\n";

// A bad command line exits with 2; failures while starting or running exit with 1.
int Usage(const std::string& problem) {
    std::cerr << "emberfield-sync: " << problem << "\n" << kUsage;
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    std::string listen, dbFile, conninfo;
    // Zero connections means no choice was made; a default that depends on the database is filled
    // in below. Text that atoi can't read also gives 0 and ends up there.
    int threads = 96, dbConnections = 0;
    efsync::ServiceOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it. When there is none, as with a final "--db",
        // the condition in the chain fails and control falls to the last else, which reports the
        // flag as incomplete.
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            (void)flag;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--listen" && (v = value("--listen"))) listen = *v;
        else if (a == "--db" && (v = value("--db"))) dbFile = *v;
        else if (a == "--postgres" && (v = value("--postgres"))) conninfo = *v;
        else if (a == "--threads" && (v = value("--threads"))) threads = std::atoi(v->c_str());
        else if (a == "--db-connections" && (v = value("--db-connections"))) dbConnections = std::atoi(v->c_str());
        else if (a == "--trust-proxy") options.trustProxy = true;
        else if (a == "--quiet") options.quiet = true;
        else if (a == "--help" || a == "-h") { std::cout << kUsage; return 0; }
        else return Usage("unknown or incomplete argument '" + a + "'");
    }
    const auto colon = listen.rfind(':');
    if (listen.empty() || colon == std::string::npos) return Usage("--listen HOST:PORT is needed");
    const std::string host = listen.substr(0, colon);
    // Stays -1 when stoi throws on an empty, non-numeric or huge port, so the range check below
    // catches these cases as well.
    int port = -1;
    try {
        port = std::stoi(listen.substr(colon + 1));
    } catch (...) {
    }
    if (port < 0 || port > 65535) return Usage("--listen: '" + listen + "' has no valid port");
    // Equal emptiness means both were given or neither was.
    if (dbFile.empty() == conninfo.empty()) return Usage("give exactly one of --db FILE and --postgres CONNINFO");
    if (threads < 1 || threads > 1024) return Usage("--threads must be 1 to 1024");

    // SIGINT and SIGTERM stop the server from one waiting thread; blocked everywhere else.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so this must come before the server
    // and its workers exist. A worker without it could receive the signal, and the default action
    // would end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise kill the process; now the
    // write just fails.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        efsync::Secrets::Init();
        const bool postgres = !conninfo.empty();
        // Covers negative numbers as well as the unset 0.
        if (dbConnections <= 0) dbConnections = postgres ? 16 : 8;
        efsync::ConnectionPool pool(
            [postgres, dbFile, conninfo] { return postgres ? efsync::OpenPostgres(conninfo) : efsync::OpenSqlite(dbFile); },
            dbConnections);
        efsync::SyncStore store(pool);
        // Done before the port is opened, so no request can arrive while tables are missing.
        store.Migrate();

        httplib::Server server;
        // The server owns the pool this returns. A kept-alive connection occupies one of its
        // threads while it is open, so the thread count bounds the clients served at once.
        server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        server.set_keep_alive_max_count(1000);
        server.set_tcp_nodelay(true);
        server.set_read_timeout(10, 0);
        // Otherwise unused, but it owns the state the handlers point to and must live until
        // listen_after_bind returns.
        const auto routes = efsync::InstallRoutes(server, store, options);
        int bound = port;
        // Returns the port the system picked, or a negative number on failure, so the one check
        // below serves both ways of binding.
        if (port == 0) bound = server.bind_to_any_port(host);
        else if (!server.bind_to_port(host, port)) bound = -1;
        if (bound < 0) {
            std::cerr << "emberfield-sync: cannot listen on " << listen << "\n";
            return 1;
        }
        // sigwait takes a signal that is blocked everywhere, so stop runs in an ordinary thread
        // and not in a signal handler, where little may be called.
        std::thread stopper([&server, stopSignals] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            server.stop();
        });
        stopper.detach();
        std::cout << "emberfield-sync: listening on http://" << host << ":" << bound << " ("
                  << (postgres ? "postgres" : "sqlite " + dbFile) << ")" << std::endl;
        // Blocks until the stopper calls stop, then main returns 0.
        server.listen_after_bind();
        return 0;
    } catch (const std::exception& e) {
        // Errors from opening the database or making the tables end here too.
        std::cerr << "emberfield-sync: " << e.what() << "\n";
        return 1;
    }
}
