// chainly-server: the game server, and the operator's commands on its database.
#include "AdminCommands.h"
#include "Database.h"
#include "HttpService.h"
#include "Router.h"
#include "SeasonFinalsKeeper.h"
#include "ServerSettings.h"
#include "SessionTokens.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/resource.h>

using namespace chainly;

namespace {

// SIGINT and SIGTERM are blocked in every thread and taken here, so stopping happens on an
// ordinary thread: the listener closes, requests in flight finish, the database closes cleanly.
void WatchSignals(HttpService& http, std::atomic<bool>& done, const sigset_t& set)
{
    const timespec wait { 0, 200 * 1000 * 1000 };
    while (!done.load()) {
        const int sig = sigtimedwait(&set, nullptr, &wait);
        if (sig == SIGINT || sig == SIGTERM) {
            Log::Info("stopping on signal " + std::to_string(sig));
            http.Stop();
            return;
        }
    }
}

// Every open connection is a descriptor: take as many as the system lets this process have, and
// keep the connection cap within them.
ServerSettings WithinDescriptors(ServerSettings settings)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return settings;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    // The database, the log, the listener and the rest of the process need some too.
    const rlim_t spare = 64 + static_cast<rlim_t>(settings.Storage().maxConnections);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < static_cast<rlim_t>(settings.maxConnections) + spare) {
        settings.maxConnections = static_cast<int>(std::max<rlim_t>(16, limit.rlim_cur > spare ? limit.rlim_cur - spare : 16));
        Log::Info("open files are limited to " + std::to_string(limit.rlim_cur) + ": at most " + std::to_string(settings.maxConnections)
            + " connections");
    }
    return settings;
}

int Serve(const ServerSettings& given)
{
    const ServerSettings settings = WithinDescriptors(given);
    std::error_code ec;
    std::filesystem::create_directories(settings.dataDir, ec);
    if (settings.backend == StorageBackend::Sqlite && !std::filesystem::is_directory(settings.dataDir)) {
        Log::Error("cannot make the data folder " + settings.dataDir);
        return 1;
    }
    auto db = Database::Open(settings.Storage());
    if (!db)
        return 1;
    std::string secret = settings.sessionSecret;
    if (secret.empty()) {
        // Fine for one process; several behind one address would refuse each other's tokens.
        Log::Info("no session secret set (--session-secret-file or CHAINLY_SESSION_SECRET): using a random one for this "
                  "process; its tokens end with it");
        secret = SessionTokens::RandomSecret();
    }
    const SessionTokens sessions(std::move(secret));
    if (settings.allowTokenlessClients)
        Log::Info("calls without a session token are accepted (--allow-tokenless-clients)");
    const SeasonFinalsKeeper keeper(*db);
    Router router(*db, sessions, settings.allowTokenlessClients);
    Router::AddGameRoutes(router);
    HttpService http(router, settings);
    const int port = http.Bind();
    if (port < 0) {
        Log::Error("cannot listen on " + settings.host + ":" + std::to_string(settings.port));
        return 1;
    }
    if (!settings.portFile.empty())
        std::ofstream(settings.portFile) << port << "\n";
    std::printf("listening on %s://%s:%d (data %s)\n", settings.Tls() ? "https" : "http", settings.host.c_str(), port,
        settings.backend == StorageBackend::Sqlite ? settings.SqlitePath().c_str() : "postgresql");
    std::fflush(stdout);

    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    std::atomic<bool> done { false };
    std::thread watcher(WatchSignals, std::ref(http), std::ref(done), std::cref(set));
    const bool ok = http.Serve();
    done = true;
    watcher.join();
    Log::Info("stopped");
    return ok ? 0 : 1;
}

}

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread inherits the mask.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    SystemClock clock;
    StderrLog log;
    ScopedSeam<Clock> clockSeam(clock);
    ScopedSeam<Log> logSeam(log);

    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(ServerSettings::Usage(), args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const bool serve = args[0] == "serve";
    std::vector<std::string> rest;
    std::string error;
    auto settings = ServerSettings::Parse(std::vector<std::string>(args.begin() + (serve ? 1 : 0), args.end()), serve, rest, error);
    if (!settings) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (serve) {
        if (!rest.empty()) {
            std::fprintf(stderr, "unknown option %s\n%s", rest[0].c_str(), ServerSettings::Usage());
            return 2;
        }
        return Serve(*settings);
    }
    std::error_code ec;
    std::filesystem::create_directories(settings->dataDir, ec);
    auto db = Database::Open(settings->Storage());
    if (!db)
        return 1;
    return AdminCommands::Run(*db, rest, stdout, stderr);
}
