/*
 * Checks how command-line arguments and one environment variable become a ServerSettings value,
 * without starting a server. The tests hand argument lists to a small helper that runs the parser
 * and returns an optional: a filled one is compared field by field, an empty one means the input
 * was refused and the error text explains why. The tests share no objects, but the session secret
 * test writes scratch files and briefly changes the process environment, which it must restore
 * before it can return.
 */
#include "ServerSettings.h"

#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace chainly {
namespace {

// Takes the options alone, without a program name. The check on the leftovers is non-fatal and
// also runs when parsing fails, so a refused value must still count as a recognised option.
std::optional<ServerSettings> ParseServe(std::vector<std::string> args, std::string& error)
{
    std::vector<std::string> rest;
    auto s = ServerSettings::Parse(args, true, rest, error);
    EXPECT_TRUE(rest.empty());
    return s;
}

TEST(ServerSettingsTest, DefaultsWorkWithoutFlags)
{
    std::string error;
    auto s = ParseServe({}, error);
    // Fatal on purpose: reading fields through an empty optional would be undefined behaviour.
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->host, "127.0.0.1");
    EXPECT_EQ(s->port, 8470);
    EXPECT_FALSE(s->Tls());
    EXPECT_EQ(s->backend, StorageBackend::Sqlite);
    EXPECT_NE(s->dataDir.find("chainly-server"), std::string::npos);
}

TEST(ServerSettingsTest, ListenAddresses)
{
    // The brackets around an IPv6 host separate its colons from the port's and are not stored:
    // "[::1]:8443" gives "::1" and 8443. Port 0 is accepted here.
    const std::pair<const char*, std::pair<const char*, int>> good[] = {
        { "0.0.0.0:9000", { "0.0.0.0", 9000 } },
        { "127.0.0.1:0", { "127.0.0.1", 0 } },
        { "[::1]:8443", { "::1", 8443 } },
    };
    for (const auto& [text, expected] : good) {
        std::string error;
        auto s = ParseServe({ "--listen", text }, error);
        ASSERT_TRUE(s) << text << ": " << error;
        EXPECT_EQ(s->host, expected.first);
        EXPECT_EQ(s->port, expected.second);
    }
    for (const char* bad : { "8470", ":8470", "host:", "host:70000", "host:-1", "host:80x" }) {
        // A fresh string each round, so a non-empty one proves that this very parse reported
        // something.
        std::string error;
        EXPECT_FALSE(ParseServe({ "--listen", bad }, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServerSettingsTest, CorsOriginsAreExactOriginsAsBrowsersSendThem)
{
    std::string error;
    auto none = ParseServe({}, error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->corsOrigins.empty()) << "no CORS headers unless asked";

    struct Good {
        std::vector<std::string> args;
        std::vector<std::string> origins;
    };
    const Good good[] = {
        { { "--cors-origin", "http://127.0.0.1:8080" }, { "http://127.0.0.1:8080" } },
        { { "--cors-origin", "https://play.example.com", "--cors-origin", "http://localhost:5173" },
            { "https://play.example.com", "http://localhost:5173" } },
        { { "--cors-origin", "http://a.example, https://b.example:8443" }, { "http://a.example", "https://b.example:8443" } },
        { { "--cors-origin", "HTTPS://Play.Example.COM" }, { "https://play.example.com" } },
        { { "--cors-origin", "https://play.example.com:443,http://x.example:80" }, { "https://play.example.com", "http://x.example" } },
        { { "--cors-origin", "http://[::1]:8080" }, { "http://[::1]:8080" } },
        { { "--cors-origin", "*" }, { "*" } },
    };
    for (const auto& g : good) {
        auto s = ParseServe(g.args, error);
        ASSERT_TRUE(s) << g.args.back() << ": " << error;
        EXPECT_EQ(s->corsOrigins, g.origins) << g.args.back();
    }
    for (const char* bad : { "", "127.0.0.1:8080", "http://", "http://host/", "http://host/game", "http://host?x=1", "http://host#top",
             "http://user@host", "http://host:", "http://host:0", "http://host:65536", "http://host:80x", "ftp://host", "null",
             "http://a.example,", "http://a.example,,http://b.example", "http://ho st", "http://[::1" }) {
        // The string is shared by all rounds; without clearing it, an earlier message naming the
        // flag could satisfy the search below.
        error.clear();
        EXPECT_FALSE(ParseServe({ "--cors-origin", bad }, error)) << bad;
        EXPECT_NE(error.find("--cors-origin"), std::string::npos) << bad;
    }
    EXPECT_FALSE(ParseServe({ "--cors-origin" }, error));
}

TEST(ServerSettingsTest, ConnectionCapsAndDeadlines)
{
    std::string error;
    auto d = ParseServe({}, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->maxConnectionsPerAddress, 64);
    EXPECT_EQ(d->requestTimeoutMs, 10000);
    EXPECT_EQ(d->keepAliveTimeoutMs, 5000);
    // The timeout flags take seconds but the fields hold milliseconds, so "1" becomes 1000 and "2"
    // becomes 2000.
    auto s = ParseServe({ "--max-connections-per-address", "0", "--max-connections", "500", "--request-timeout", "1",
                            "--keep-alive-timeout", "2", "--io-threads", "3", "--threads", "8" },
        error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->maxConnectionsPerAddress, 0) << "no cap, behind a load balancer";
    EXPECT_EQ(s->maxConnections, 500);
    EXPECT_EQ(s->requestTimeoutMs, 1000);
    EXPECT_EQ(s->keepAliveTimeoutMs, 2000);
    EXPECT_EQ(s->ioThreads, 3);
    EXPECT_EQ(s->threads, 8);
    // Zero is refused for these, unlike the per-address cap, where it is a valid value.
    for (const char* bad : { "--max-connections", "--request-timeout", "--keep-alive-timeout", "--io-threads" }) {
        EXPECT_FALSE(ParseServe({ bad, "0" }, error)) << bad;
        EXPECT_FALSE(ParseServe({ bad, "x" }, error)) << bad;
    }
    EXPECT_FALSE(ParseServe({ "--max-connections-per-address", "-1" }, error));
}

TEST(ServerSettingsTest, RefusesHalfSettings)
{
    std::string error;
    EXPECT_FALSE(ParseServe({ "--tls-cert", "a.crt" }, error)) << "a certificate without its key";
    EXPECT_FALSE(ParseServe({ "--db", "mysql" }, error));
    EXPECT_FALSE(ParseServe({ "--threads", "0" }, error));
    EXPECT_FALSE(ParseServe({ "--data-dir" }, error));
}


TEST(ServerSettingsTest, SessionSecretComesFromAFileOrTheEnvironmentNeverTheCommandLine)
{
    // Inside namespace chainly this name finds the scratch folder class from the test support
    // header, not GoogleTest's function of the same name.
    testing::TempDir dir;
    const std::string secret(40, 'k');
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the parser reads it.
    std::ofstream(dir.Path() + "/ok") << secret << "\r\n";
    std::ofstream(dir.Path() + "/short") << "short\n";
    std::string error;
    auto fromFile = ParseServe({ "--session-secret-file", dir.Path() + "/ok", "--allow-tokenless-clients" }, error);
    ASSERT_TRUE(fromFile) << error;
    EXPECT_EQ(fromFile->sessionSecret, secret) << "the line break is no part of it";
    EXPECT_TRUE(fromFile->allowTokenlessClients);

    // Relies on CHAINLY_SESSION_SECRET being unset in the environment the tests run in, since that
    // variable would fill the secret.
    auto plain = ParseServe({}, error);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->sessionSecret.empty()) << "none given: the server makes a random one";
    EXPECT_FALSE(plain->allowTokenlessClients);

    EXPECT_FALSE(ParseServe({ "--session-secret-file", dir.Path() + "/short" }, error));
    EXPECT_NE(error.find("32"), std::string::npos) << error;
    EXPECT_FALSE(ParseServe({ "--session-secret-file", dir.Path() + "/missing" }, error));
    std::vector<std::string> rest;
    // Calls the parser directly because the helper expects no leftovers, while here the
    // unrecognised flag must end up among them.
    ServerSettings::Parse({ "--session-secret", secret }, true, rest, error);
    EXPECT_FALSE(rest.empty()) << "a secret on the command line is no option";

    ::setenv("CHAINLY_SESSION_SECRET", secret.c_str(), 1);
    auto fromEnv = ParseServe({}, error);
    ::unsetenv("CHAINLY_SESSION_SECRET");
    // Comes after the variable is removed: a failed fatal check returns at once and would
    // otherwise leave the secret set for later tests in this process.
    ASSERT_TRUE(fromEnv) << error;
    EXPECT_EQ(fromEnv->sessionSecret, secret);
}

}
}
