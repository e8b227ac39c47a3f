/*
 * Checks the layer between the game and the device, with a recording device that keeps mails,
 * opened addresses and installed apps for inspection. Device facts are either passed on unchanged
 * or judged against a limit, and a failed request ends in the log.
 */
#include "app/LmNative.h"

#include "platform/Device.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

namespace chainly {

class LmNativeTest : public ::testing::Test {
protected:
    RecordingDevice device;
    ScopedSeam<Device> deviceSeam { device };
    MemoryLog log;
    ScopedSeam<Log> logSeam { log };
    LmNative native;
};

TEST_F(LmNativeTest, LowMemoryBelow900Megabytes)
{
    constexpr std::uint64_t MB = 1024 * 1024;
    struct Case {
        std::optional<std::uint64_t> total;
        bool low;
    };
    // The limit itself is not low: 900 MB is 943718400 bytes, and only one byte less counts as
    // low. An unknown total counts as not low.
    const Case cases[] = {
        { 512 * MB, true },
        { 900 * MB - 1, true },
        { 900 * MB, false },
        { 8192 * MB, false },
        { std::nullopt, false },
    };
    for (const auto& c : cases) {
        device.totalMemory = c.total;
        EXPECT_EQ(native.IsLowMemory(), c.low) << (c.total ? *c.total : 0);
    }
}

TEST_F(LmNativeTest, PassesDeviceFactsThrough)
{
    // An empty country code and a missing OS version come through as they are, with no default put
    // in their place.
    device.countryCode = "";
    EXPECT_EQ(native.UserLocaleCountryCode(), "");
    device.countryCode = "KR";
    EXPECT_EQ(native.UserLocaleCountryCode(), "KR");
    device.osVersion = std::nullopt;
    EXPECT_FALSE(native.OSVersion().has_value());
}

TEST_F(LmNativeTest, MailKeepsEachPartInItsPlace)
{
    native.PopEmailWindow("the subject", "the body", "help@chainly.example");
    ASSERT_EQ(device.mails.size(), 1u);
    EXPECT_EQ(device.mails[0].recipient, "help@chainly.example");
    EXPECT_EQ(device.mails[0].subject, "the subject");
    EXPECT_EQ(device.mails[0].body, "the body");
}

TEST_F(LmNativeTest, NoMailAppIsLoggedNotReported)
{
    device.succeed = false;
    native.PopEmailWindow("s", "b", "r@x.example");
    EXPECT_TRUE(log.Contains("Send email"));
}

TEST_F(LmNativeTest, SocialAppCheckUsesTheConfiguredPackage)
{
    EXPECT_FALSE(native.IsFacebookAppInstalled());
    device.installedApps = { native.settings().facebookPackageId };
    EXPECT_TRUE(native.IsFacebookAppInstalled());
}

TEST_F(LmNativeTest, AppStoreOpensTheStorePageOfTheApp)
{
    native.OpenAppStore("com.example.chainly");
    // An empty app id opens nothing, so the list holds just the first link.
    native.OpenAppStore("");
    EXPECT_EQ(device.openedUrls,
        (std::vector<std::string> { "https://play.google.com/store/apps/details?id=com.example.chainly" }));
    // The id is percent-encoded before it replaces {0}: & becomes %26 and a space becomes %20.
    EXPECT_EQ(LmNative::StoreLink("https://s.example/{0}/page", "a&b c"), "https://s.example/a%26b%20c/page");
}

}
