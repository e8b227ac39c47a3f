#pragma once

#include "Database.h"

#include <optional>
#include <string>
#include <vector>

namespace chainly {

// Everything an operator sets on the command line (or, for the database address, which may hold
// a password, in the environment variable CHAINLY_POSTGRES_URL; the session secret likewise in
// CHAINLY_SESSION_SECRET or a file, never on the command line, where every local user can read it).
struct ServerSettings {
    static constexpr int kDefaultPort = 8470;
    static constexpr int kPostgresConnections = 16;

    std::string host { "127.0.0.1" };
    int port { kDefaultPort };
    std::string dataDir;           // default: $XDG_DATA_HOME/chainly-server or ~/.local/share/chainly-server
    StorageBackend backend { StorageBackend::Sqlite };
    std::string postgresUrl;
    std::string tlsCert;           // both set: HTTPS
    std::string tlsKey;
    std::size_t maxBodyBytes { 64 * 1024 };
    int threads { 64 };            // worker threads that run the game's handlers
    int ioThreads { 0 };           // network threads; 0: a quarter of the cores, 2 to 8
    int dbConnections { 0 };       // pooled database connections, shared by the workers; 0: see Storage()
    int maxConnections { 10000 };  // open connections in all
    int maxConnectionsPerAddress { 64 }; // open connections of one client address, 0 = none
    int requestTimeoutMs { 10000 };      // a whole request, head and body, from its first byte
    int keepAliveTimeoutMs { 5000 };     // a connection waiting for its next request
    std::string accessLog { "-" }; // "-" standard output, "off", or a file
    double rateLimit { 20 };       // requests a second per client address, 0 = none
    std::string portFile;          // written with the bound port once listening
    std::vector<std::string> corsOrigins; // web pages that may read the answers (normalised), "*" any
    std::string sessionSecret;     // signs the session tokens; empty: a random one per process
    bool allowTokenlessClients { false }; // calls without any token pass (clients older than the tokens)

    bool Tls() const { return !tlsCert.empty() || !tlsKey.empty(); }
    std::string SqlitePath() const { return dataDir + "/chainly.sqlite3"; }
    StorageSettings Storage() const;

    static std::string DefaultDataDir();
    // Reads the storage options (and, for serve, the listening ones) from args; sets error on failure.
    static std::optional<ServerSettings> Parse(const std::vector<std::string>& args, bool serve, std::vector<std::string>& rest,
        std::string& error);
    static const char* Usage();
};

}
