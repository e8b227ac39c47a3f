/*
 * Checks DesktopDevice from the outside: which country it derives from locale variables, what it
 * reports about the machine, and which command it launches to open links, send mail or share
 * content. The locale test passes in its own environment lookup, so it does not depend on the
 * host's settings. The launch tests share a fixture whose recording launcher captures argument
 * lists, which are then compared element by element.
 */
#include "platform/DesktopDevice.h"

#include "platform/Log.h"
#include "platform/ProcessLauncher.h"

#include <gtest/gtest.h>
#include <map>

namespace chainly {

TEST(DesktopDevice, CountryComesFromTheFirstLocaleVariableThatIsSet)
{
    struct Case {
        std::map<std::string, std::string> env;
        const char* country;
    };
    const Case cases[] = {
        { { { "LC_ALL", "fr_FR.UTF-8" }, { "LC_MESSAGES", "ja_JP" }, { "LANG", "ko_KR.UTF-8" } }, "FR" },
        { { { "LC_ALL", "" }, { "LC_MESSAGES", "ja_JP" }, { "LANG", "ko_KR.UTF-8" } }, "JP" },
        { { { "LANG", "ko_KR.UTF-8" } }, "KR" },
        // C in LC_ALL overrides a country in LANG, as it does for the C library.
        { { { "LC_ALL", "C" }, { "LANG", "ko_KR.UTF-8" } }, "" },
        { {}, "" },
    };
    for (const auto& c : cases) {
        // A missing variable comes back as nullptr and a set but empty one as "". The second case
        // needs both to be skipped: LC_ALL is "", so ja_JP decides and gives JP.
        DesktopDevice device([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(device.CountryCode(), c.country);
    }
}

TEST(DesktopDevice, ReportsOsAndMemoryOfThisMachine)
{
    DesktopDevice device;
    auto os = device.OsVersion();
    // Stops the test here on an empty optional, since the next line dereferences it.
    ASSERT_TRUE(os.has_value());
    EXPECT_FALSE(os->empty());
    auto memory = device.TotalMemoryBytes();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(*memory, 0u);
}

// Members are destroyed in reverse order, so each seam must stay declared after the object it
// refers to.
class DesktopDeviceOpener : public ::testing::Test {
protected:
    RecordingProcessLauncher launcher;
    ScopedSeam<ProcessLauncher> launcherSeam { launcher };
    MemoryLog log;
    ScopedSeam<Log> logSeam { log };
    DesktopDevice device { [](const char*) -> const char* { return nullptr; } };

    // A fatal ASSERT cannot be used in a function that returns a value, so a wrong count is only
    // recorded, and the empty check keeps front() off an empty vector.
    std::vector<std::string> OnlyLaunch() const
    {
        EXPECT_EQ(launcher.launches.size(), 1u);
        return launcher.launches.empty() ? std::vector<std::string> {} : launcher.launches.front();
    }
};

TEST_F(DesktopDeviceOpener, HandsTargetsToTheOpenerAsOneArgument)
{
    EXPECT_TRUE(device.ComposeMail("help@chainly.example", "Hi; rm -rf ~", "a & b\n$(id)"));
    // The body's "\n" becomes %0D%0A, a full CRLF, and "&" becomes %26 so that it cannot start
    // another mailto field.
    EXPECT_EQ(OnlyLaunch(),
        (std::vector<std::string> { "xdg-open",
            "mailto:help@chainly.example?subject=Hi%3B%20rm%20-rf%20~&body=a%20%26%20b%0D%0A%24%28id%29" }));
}

TEST_F(DesktopDeviceOpener, SharesAFileByItsPath)
{
    EXPECT_TRUE(device.ShareFile("Down Link : x", "/data/my dir/share.png"));
    EXPECT_EQ(OnlyLaunch(), (std::vector<std::string> { "xdg-open", "/data/my dir/share.png" }));
    EXPECT_TRUE(log.Contains("Down Link : x"));
}

TEST_F(DesktopDeviceOpener, AnchorsARelativePathSoItIsNotReadAsAnOption)
{
    EXPECT_TRUE(device.ShareFile("t", "-share.png"));
    EXPECT_EQ(OnlyLaunch(), (std::vector<std::string> { "xdg-open", "./-share.png" }));
}

TEST_F(DesktopDeviceOpener, SharesTextThroughTheMailComposer)
{
    EXPECT_TRUE(device.ShareText("Best 2048!"));
    EXPECT_EQ(OnlyLaunch(), (std::vector<std::string> { "xdg-open", "mailto:?body=Best%202048%21" }));
}

TEST_F(DesktopDeviceOpener, OpensOnlyWebAndMailLinks)
{
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        { "https://chainly.example/privacy", true },
        { "HTTP://chainly.example", true },
        { "mailto:help@chainly.example", true },
        { "file:///etc/passwd", false },
        { "/usr/bin/xterm", false },
        { "--help", false },
        { "", false },
    };
    for (const auto& c : cases) {
        // Launches add up across cases; without this the second link would count 2 instead of 1.
        launcher.launches.clear();
        EXPECT_EQ(device.OpenUrl(c.url), c.opened) << c.url;
        EXPECT_EQ(launcher.launches.size(), c.opened ? 1u : 0u) << c.url;
    }
}

TEST_F(DesktopDeviceOpener, ReportsAnOpenerThatCannotStart)
{
    // The link has an accepted scheme, so false here comes from the failed launch.
    launcher.succeed = false;
    EXPECT_FALSE(device.OpenUrl("https://chainly.example"));
}

TEST(DesktopDevice, KnowsNoInstalledPhoneApps)
{
    DesktopDevice device;
    EXPECT_FALSE(device.IsAppInstalled("com.facebook.katana"));
}

}
