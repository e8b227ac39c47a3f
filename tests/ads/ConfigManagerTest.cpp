/*
 * Tests how remote values sent as JSON become the game's typed settings. Most cases apply an
 * object straight to a ConfigManager and read its fields; the last sends one through the network
 * signal of a whole Services object.
 */
#include "ads/ConfigManager.h"

#include "app/Services.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(ConfigManager, DefaultsHoldUntilTheFirstAnswer)
{
    ConfigManager config;
    EXPECT_FALSE(config.MAILBOX_ENABLED);
    EXPECT_FALSE(config.COUPONPANEL_ENABLED);
    EXPECT_EQ(config.ADS_LAUNCH_TIME, 180);
    EXPECT_EQ(config.QUARTER_INDEX, -1);
    EXPECT_EQ(config.YEAR, 0);
    EXPECT_FALSE(config.AllowsCouponPanel(1000));
}

TEST(ConfigManager, ValuesAreReadAsDecimalTextAndAnythingElseIsZero)
{
    struct Case {
        nlohmann::json value;
        int number;
    };
    // The whole text must be a number: a sign and blanks around it are accepted, but "12abc" gives
    // 0 and not 12. A number past the int range also gives 0 instead of the nearest limit. The
    // lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        { "240", 240 },
        { "-1", -1 },
        { "+7", 7 },
        { " 12 ", 12 },
        { 300, 300 }, // digits sent as a number read the same
        { "", 0 },
        { "12abc", 0 },
        { "1.5", 0 },
        { "2147483648", 0 }, // past 32 bits
        { "-2147483648", -2147483647 - 1 },
        { true, 0 },
        { nullptr, 0 },
        { nlohmann::json::object(), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        ConfigManager config;
        config.Apply({ { "ADS_LAUNCH_TIME", c.value } });
        EXPECT_EQ(config.ADS_LAUNCH_TIME, c.number);
    }
}

TEST(ConfigManager, EveryAnswerReplacesEveryValue)
{
    ConfigManager config;
    int changes = 0;
    ScopedConnection heard = config.changed.Connect([&] { ++changes; });
    // A key the game does not know, like the last one, is passed over without disturbing the
    // others.
    config.Apply({ { "MAILBOX_ENABLED", "1" }, { "COUPONPANEL_ENABLED", "1" }, { "LIMIT_DRAG", "50" }, { "ADS_LAUNCH_TIME", "240" },
        { "quarterIndex", "2" }, { "year", "2026" }, { "SOMETHING_NEW", "9" } });
    EXPECT_TRUE(config.MAILBOX_ENABLED);
    EXPECT_EQ(config.ADS_LAUNCH_TIME, 240);
    EXPECT_EQ(config.QUARTER_INDEX, 2);
    EXPECT_EQ(config.YEAR, 2026);
    EXPECT_FALSE(config.AllowsCouponPanel(50)) << "only past the limit";
    EXPECT_TRUE(config.AllowsCouponPanel(51));

    // Only exactly 1 opens; a key left out becomes 0, not its old value.
    config.Apply({ { "MAILBOX_ENABLED", "2" } });
    EXPECT_FALSE(config.MAILBOX_ENABLED);
    EXPECT_EQ(config.ADS_LAUNCH_TIME, 0);
    EXPECT_EQ(config.QUARTER_INDEX, 0);
    EXPECT_FALSE(config.COUPONPANEL_ENABLED);
    // One signal for each Apply, however many values it carried.
    EXPECT_EQ(changes, 2);
}

// What the network layer hears in an answer's "config" object reaches the game's remote values.
TEST(ConfigManager, TheNetworkLayersConfigReachesTheRunsValues)
{
    // The test connects nothing itself; Services joins its network to its config.
    Services services { 1 };
    services.network.applyConfig.Emit(nlohmann::json { { "MAILBOX_ENABLED", "1" }, { "ADS_LAUNCH_TIME", "90" } });
    EXPECT_TRUE(services.config.MAILBOX_ENABLED);
    EXPECT_EQ(services.config.ADS_LAUNCH_TIME, 90);
}

}
