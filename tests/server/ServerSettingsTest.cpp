#include "ServerSettings.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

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
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->host, "127.0.0.1");
    EXPECT_EQ(s->port, 8470);
    EXPECT_FALSE(s->Tls());
    EXPECT_EQ(s->backend, StorageBackend::Sqlite);
    EXPECT_NE(s->dataDir.find("chainly-server"), std::string::npos);
}

TEST(ServerSettingsTest, ListenAddresses)
{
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
        std::string error;
        EXPECT_FALSE(ParseServe({ "--listen", bad }, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServerSettingsTest, RefusesHalfSettings)
{
    std::string error;
    EXPECT_FALSE(ParseServe({ "--tls-cert", "a.crt" }, error)) << "a certificate without its key";
    EXPECT_FALSE(ParseServe({ "--db", "mysql" }, error));
    EXPECT_FALSE(ParseServe({ "--threads", "0" }, error));
    EXPECT_FALSE(ParseServe({ "--data-dir" }, error));
}

}
}
