/*
 * Pins down which server addresses are accepted and what a refusal tells the user. A table of
 * addresses goes through ServerAddress::Check and NetworkHelper::NormaliseServerUrl, which must
 * agree on each one; a second test reads the error text.
 */
#include "net/NetworkHelper.h"
#include "net/ServerAddress.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

    // Plain HTTP would show the session token and the record to the network: this machine only.
    TEST(ServerAddress, PlainHttpOnlyReachesThisMachine)
    {
        struct Case {
            const char* url;
            bool accepted;
        };
        const Case cases[] = {
            { "http://127.0.0.1:8470", true },
            { "http://127.0.0.1", true },
            { "http://127.255.3.4:80/api", true },
            { "http://localhost:8470", true },
            { "http://LocalHost", true },
            { "http://[::1]:8470", true },
            { "https://game.example", true },
            { "https://10.0.0.5:8443", true },
            { "https://[2001:db8::1]:8443/api", true },
            { "http://game.example", false },
            { "http://10.0.0.5:8470", false },
            { "http://128.0.0.1", false },
            { "http://[::2]:8470", false },
            { "http://localhost.game.example", false },
            { "http://127.0.0.1.game.example", false },
            { "http://127.1", false },
            { "http://2130706433", false },
            { "http://0177.0.0.1", false },
            { "http://127.0.0.256", false },
            { "http://127.0.0.1@game.example", false },
            { "http://game.example#127.0.0.1", false },
            { "http://127.0.0.1:", false },
            { "http://127.0.0.1:80x", false },
            { "http://[::1", false },
            { "http://[::1]x", false },
        };
        for (const Case& c : cases) {
            ServerAddress::Checked checked = ServerAddress::Check(c.url);
            EXPECT_EQ(checked.url.has_value(), c.accepted) << c.url;
            // An address gives either a URL or an error text, never both or neither.
            EXPECT_EQ(checked.error.empty(), c.accepted) << c.url;
            EXPECT_EQ(NetworkHelper::NormaliseServerUrl(c.url).has_value(), c.accepted) << c.url;
        }
    }

    // The text must name the scheme to use instead and the refused host, so the user can see what
    // to change.
    TEST(ServerAddress, RefusalNamesTheWayOut)
    {
        const std::string error = ServerAddress::Check("http://game.example:8470/").error;
        EXPECT_NE(error.find("https://"), std::string::npos) << error;
        EXPECT_NE(error.find("game.example"), std::string::npos) << error;
    }

}
}
