/*
 * Turns the command line and two environment variables into the server's settings, and derives the
 * storage settings from them. Parse layers its sources: the defaults first, then the environment,
 * then the options from left to right, so a later source replaces an earlier one. Rules that
 * involve more than one option are checked after the last argument is read, which leaves the order
 * of the options free. Arguments it does not know are handed back to the caller rather than
 * refused.
 */
#include "ServerSettings.h"

#include "CorsPolicy.h"
#include "DecimalText.h"

#include "SessionTokens.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

namespace chainly {

// An empty variable counts as unset, or the path would start at the root folder.
// XDG_DATA_HOME=/srv/data gives /srv/data/chainly-server; with neither variable set the data goes
// below the working directory.
std::string ServerSettings::DefaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/chainly-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/chainly-server";
    return "./chainly-server-data";
}

StorageSettings ServerSettings::Storage() const
{
    // The pool size is worked out here rather than in Parse, since it depends on the final backend
    // and thread count. A positive dbConnections wins on both backends; without one, --threads 8
    // gives SQLite 8 connections, while PostgreSQL's number does not follow the threads.
    StorageSettings s;
    s.backend = backend;
    s.sqlitePath = SqlitePath();
    s.postgresUrl = postgresUrl;
    // A SQLite connection costs a little memory, so every request thread gets one and none waits
    // for the pool; a PostgreSQL connection is a server process, so a few are shared.
    if (dbConnections > 0)
        s.maxConnections = dbConnections;
    else
        s.maxConnections = backend == StorageBackend::Sqlite ? threads : kPostgresConnections;
    return s;
}

// A raw string, printed with its line breaks and indentation as they stand. The defaults in it are
// typed out, not taken from the constants, so a changed default or a new option in Parse has to be
// carried over by hand.
const char* ServerSettings::Usage()
{
    return R"(usage: chainly-server COMMAND [OPTIONS]

commands:
  serve                         run the game server
  mail add-common --title T --coins N [--days D | --unlimited] [--starts UNIX]
  mail add-user --user ID --title T --coins N [--days D | --unlimited] [--starts UNIX]
  coupon add --code CODE --coins N [--days D] [--uses N] [--starts UNIX]
  config set KEY VALUE          change an operator setting (see config list)
  config list                   print every setting with its value
  ban --user ID | unban --user ID
  top [--board global|local|season|block|blocklocal] [--country CC] [--count N]
  season end                    end the running season now: its board goes to the hall of fame

storage options (every command):
  --data-dir DIR                data folder (default ~/.local/share/chainly-server)
  --db sqlite|postgres          storage backend (default sqlite: DIR/chainly.sqlite3)
  --postgres-url URL            libpq address; or set CHAINLY_POSTGRES_URL

serve options:
  --listen HOST:PORT            default 127.0.0.1:8470; port 0 picks a free one
  --tls-cert FILE --tls-key FILE   serve HTTPS instead of HTTP
  --max-body BYTES              largest request body (default 65536)
  --threads N                   worker threads that run the game's requests (default 64); the
                                connections themselves are served by the network threads
  --io-threads N                network threads (default a quarter of the cores, 2 to 8)
  --db-connections N            pooled database connections (default: one per worker on SQLite, 16 on PostgreSQL)
  --max-connections N           open connections in all (default 10000)
  --max-connections-per-address N  open connections of one client address (default 64; 0 = no
                                cap, for a server behind a load balancer); more are closed at once
  --request-timeout SECONDS     time for a whole request from its first byte (default 10)
  --keep-alive-timeout SECONDS  time a connection may wait for its next request (default 5;
                                shorter when the server nears --max-connections)
  --access-log -|off|FILE       one JSON line per request (default standard output)
  --rate-limit N                requests a second per client address, bursts of 10 s (default 20; 0 = off)
  --port-file FILE              write the bound port here once listening
  --cors-origin ORIGIN[,...]    let a web page on ORIGIN (like http://127.0.0.1:8080) read the
                                answers; repeatable; * lets any page do it (development only)
  --session-secret-file FILE    the secret that signs session tokens (at least 32 bytes); or set
                                CHAINLY_SESSION_SECRET. Every process behind one address needs the
                                same one. Without it each start makes a random one, and the tokens
                                it signed are refused after a restart.
  --allow-tokenless-clients     accept calls that carry no session token at all (clients older
                                than the tokens); a token that is sent must still be valid
)";
}

// On failure the result is empty and error holds the message; rest may already have received some
// arguments by then. With serve false the options of the server are not recognised and land in
// rest like any unknown word. A repeated option replaces its earlier value, except --cors-origin,
// which adds to the list.
std::optional<ServerSettings> ServerSettings::Parse(const std::vector<std::string>& args, bool serve, std::vector<std::string>& rest,
    std::string& error)
{
    ServerSettings s;
    s.dataDir = DefaultDataDir();
    if (const char* url = std::getenv("CHAINLY_POSTGRES_URL"))
        s.postgresUrl = url;
    // Read just for serve, the one command whose secret is checked below.
    if (const char* secret = std::getenv("CHAINLY_SESSION_SECRET"); serve && secret)
        s.sessionSecret = secret;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves the loop's index past it, so it
        // is not read again as an option. The reference a stays bound to the option's own name,
        // which the comparisons and messages after the call rely on. When it returns nothing,
        // error is already set and the caller just leaves.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--data-dir") {
            auto v = value();
            if (!v)
                return std::nullopt;
            s.dataDir = *v;
        } else if (a == "--db") {
            auto v = value();
            if (!v)
                return std::nullopt;
            if (*v == "sqlite")
                s.backend = StorageBackend::Sqlite;
            else if (*v == "postgres")
                s.backend = StorageBackend::Postgres;
            else {
                error = "--db takes sqlite or postgres";
                return std::nullopt;
            }
        } else if (a == "--postgres-url") {
            auto v = value();
            if (!v)
                return std::nullopt;
            s.postgresUrl = *v;
        } else if (serve && a == "--listen") {
            auto v = value();
            if (!v)
                return std::nullopt;
            // Split at the last colon, as an IPv6 address has colons of its own: [::1]:8470 gives
            // the host [::1] and the port 8470. A value with no colon, or with nothing before it,
            // is refused.
            const auto colon = v->rfind(':');
            auto port = colon == std::string::npos ? std::nullopt : DecimalText::ParseInt(v->substr(colon + 1), 0, 65535);
            if (!port || colon == 0) {
                error = "--listen takes HOST:PORT";
                return std::nullopt;
            }
            s.host = v->substr(0, colon);
            // The brackets merely set an IPv6 address apart from its port, so [::1] is stored as
            // ::1.
            if (s.host.size() > 2 && s.host.front() == '[' && s.host.back() == ']')
                s.host = s.host.substr(1, s.host.size() - 2);
            s.port = static_cast<int>(*port);
        } else if (serve && (a == "--tls-cert" || a == "--tls-key" || a == "--access-log" || a == "--port-file")) {
            // The four values are stored as given through one conditional that picks the field.
            // portFile is its last arm, so an option added to the condition above needs an arm of
            // its own or it would overwrite the port file.
            auto v = value();
            if (!v)
                return std::nullopt;
            (a == "--tls-cert" ? s.tlsCert : a == "--tls-key" ? s.tlsKey : a == "--access-log" ? s.accessLog : s.portFile) = *v;
        } else if (serve && a == "--cors-origin") {
            auto v = value();
            if (!v)
                return std::nullopt;
            for (std::size_t from = 0; from <= v->size();) {
                auto comma = v->find(',', from);
                if (comma == std::string::npos)
                    comma = v->size();
                std::string_view item = std::string_view(*v).substr(from, comma - from);
                // Spaces around an item are dropped, so a quoted list may be written with a space
                // after each comma.
                while (!item.empty() && item.front() == ' ')
                    item.remove_prefix(1);
                while (!item.empty() && item.back() == ' ')
                    item.remove_suffix(1);
                auto origin = CorsPolicy::Normalize(item);
                if (!origin) {
                    error = "--cors-origin takes origins like http://127.0.0.1:8080 (http or https, host, optional port, no path) "
                            "or *, not \"" + std::string(item) + "\"";
                    return std::nullopt;
                }
                // The normalised form is stored, not the text as typed.
                s.corsOrigins.push_back(*origin);
                from = comma + 1;
            }
        } else if (serve && a == "--session-secret-file") {
            auto v = value();
            if (!v)
                return std::nullopt;
            // Binary mode, so the secret's bytes arrive unaltered.
            std::ifstream in(*v, std::ios::binary);
            if (!in) {
                error = "cannot read the session secret file " + *v;
                return std::nullopt;
            }
            // Replaces a secret taken from the environment, so the file wins when both are given.
            s.sessionSecret.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // A file written with echo or an editor ends in a line break that is no part of the secret.
            while (!s.sessionSecret.empty() && (s.sessionSecret.back() == '\n' || s.sessionSecret.back() == '\r'))
                s.sessionSecret.pop_back();
        } else if (serve && a == "--allow-tokenless-clients") {
            s.allowTokenlessClients = true;
        } else if (serve && a == "--rate-limit") {
            auto v = value();
            if (!v)
                return std::nullopt;
            // Zero is a valid value here and turns the limit off, so it must stay inside the
            // accepted range.
            auto n = DecimalText::ParseInt(*v, 0, 1000000);
            if (!n) {
                error = "--rate-limit takes a whole number of requests a second (0: no limit)";
                return std::nullopt;
            }
            s.rateLimit = static_cast<double>(*n);
        } else if (serve && (a == "--io-threads" || a == "--max-connections" || a == "--max-connections-per-address"
                                || a == "--request-timeout" || a == "--keep-alive-timeout")) {
            auto v = value();
            if (!v)
                return std::nullopt;
            // These two flags pick both the range and the wording of the error: the per-address
            // cap may be 0, the others start at 1.
            const bool perAddress = a == "--max-connections-per-address";
            const bool seconds = a == "--request-timeout" || a == "--keep-alive-timeout";
            // The upper ends are 64 network threads, 3600 seconds and 1000000 connections.
            auto n = DecimalText::ParseInt(*v, perAddress ? 0 : 1, a == "--io-threads" ? 64 : seconds ? 3600 : 1000000);
            if (!n) {
                error = a + (perAddress ? " takes a whole number (0: no cap)" : seconds ? " takes a whole number of seconds" : " takes a positive whole number");
                return std::nullopt;
            }
            // Hides the loop's index until the end of this branch; value() has already moved that
            // one on. The timeouts are kept in milliseconds, and the largest, 3600 * 1000 =
            // 3600000, fits an int.
            const int i = static_cast<int>(*n);
            if (a == "--io-threads")
                s.ioThreads = i;
            else if (a == "--max-connections")
                s.maxConnections = i;
            else if (perAddress)
                s.maxConnectionsPerAddress = i;
            else if (a == "--request-timeout")
                s.requestTimeoutMs = i * 1000;
            else
                s.keepAliveTimeoutMs = i * 1000;
        } else if (serve && (a == "--max-body" || a == "--threads" || a == "--db-connections")) {
            auto v = value();
            if (!v)
                return std::nullopt;
            // A body may be set up to 64 MiB (67108864 bytes), threads and pooled connections up
            // to 1024. Zero is refused, so the automatic pool size is had by leaving
            // --db-connections out.
            auto n = DecimalText::ParseInt(*v, 1, a == "--max-body" ? 64 * 1024 * 1024 : 1024);
            if (!n) {
                error = a + " takes a positive whole number";
                return std::nullopt;
            }
            if (a == "--threads")
                s.threads = static_cast<int>(*n);
            else if (a == "--db-connections")
                s.dbConnections = static_cast<int>(*n);
            else
                s.maxBodyBytes = static_cast<std::size_t>(*n);
        } else {
            // Kept in the order given, with an unknown option and its value as two separate
            // entries; judging them is left to the caller.
            rest.push_back(a);
        }
    }
    // True when exactly one of the two is set; both mean HTTPS, neither means HTTP.
    if (s.tlsCert.empty() != s.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    // Checked here, after the file's line breaks are gone, so one test covers both the environment
    // and the file. An empty secret passes, as serve may run without a configured one.
    if (serve && !s.sessionSecret.empty() && s.sessionSecret.size() < SessionTokens::kMinSecretBytes) {
        error = "the session secret must be at least " + std::to_string(SessionTokens::kMinSecretBytes)
            + " bytes (for example the output of: openssl rand -hex 32)";
        return std::nullopt;
    }
    // Applies to every command, not just serve, since all of them take the storage options.
    if (s.backend == StorageBackend::Postgres && s.postgresUrl.empty()) {
        error = "--db postgres needs --postgres-url or CHAINLY_POSTGRES_URL";
        return std::nullopt;
    }
    return s;
}

}
