/*
 * Runs the boot sequence against in-memory files and preferences and checks when it treats a start
 * as the first one. The fixture holds the folder and preferences for the whole test, while each
 * App object stands for one start of the game and boots as soon as it is built. Building a second
 * App after the first therefore shows what survives a restart. The last test covers the login data
 * and its agreement with the sync on what counts as an account.
 */
#include "data/PlayerDataBoot.h"

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "net/LmWWW.h"
#include "online/UserDataSync.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    // Each start of the app gets new stores and a new record over the same folder and preferences.
    struct App : test::LocalStores {
        App() { PlayerDataBoot::Run(data); }
    };

    class PlayerDataBootTest : public ::testing::Test, protected test::LocalSeams { };

}

TEST_F(PlayerDataBootTest, FreshInstallLeavesThreeEmptyFilesAndClearsTheFirstRunFlags)
{
    App app;
    for (const char* name : { "CustomPrefs.save", "CustomNumberPrefs.save", "CustomPuzzlePrefs.save" }) {
        ASSERT_TRUE(files.files.count(name)) << name;
        EXPECT_EQ(files.files[name], "") << name;
    }
    // The default of 1 makes a missing key fail, so the flag must really be stored as 0.
    EXPECT_EQ(prefs.GetInt("IsFirstGame", 1), 0);
    EXPECT_EQ(prefs.GetInt("FirstPlay", 1), 0);
    // The cleared flags must be saved by the boot itself; if they were lost, the next start would
    // count as a first run again.
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_EQ(app.data.CoinCount(), 0);
    EXPECT_EQ(files.files.size(), 3u);
}

TEST_F(PlayerDataBootTest, PlayerDataSurvivesEveryLaterStart)
{
    {
        App first;
        first.data.SetCoinCount(300);
        first.data.SetNumTypeCount(2, 4);
        first.data.SetPuzzleData(nlohmann::json::array({ 1, 2 }));
        first.login.SetUserId("77");
    }
    // Several starts in a row, because a boot that damages the data or resets a flag would only
    // show at the start after it.
    for (int start = 0; start < 3; ++start) {
        App later;
        EXPECT_EQ(later.data.CoinCount(), 300);
        EXPECT_EQ(later.data.GetNumTypeCount(2), 4);
        EXPECT_EQ(later.data.PuzzleData(), nlohmann::json::array({ 1, 2 }));
        EXPECT_EQ(later.login.userId(), "77");
        EXPECT_TRUE(later.login.HasAccount());
    }
}

TEST_F(PlayerDataBootTest, LosingThePreferencesMakesAFirstRunButKeepsTheOldFilesAside)
{
    {
        App first;
        first.data.SetCoinCount(300);
    }
    // Removes "IsFirstGame" as well, and a missing flag counts as a first run even though the
    // store files are still there.
    prefs.DeleteAll();
    App again;
    EXPECT_EQ(again.data.CoinCount(), 0);
    EXPECT_TRUE(files.files.count("CustomPrefs.save.firstrun"));
    EXPECT_EQ(prefs.GetInt("IsFirstGame", 1), 0);
}

TEST_F(PlayerDataBootTest, FirstPlayStillSetMakesAFirstRunAgain)
{
    {
        App first;
        first.data.SetCoinCount(5);
    }
    prefs.SetInt("FirstPlay", 1);
    // Shows that a first run clears the preferences: this id must be gone after the boot.
    prefs.SetString("userId", "77");
    App again;
    EXPECT_FALSE(prefs.HasKey("userId"));
    EXPECT_EQ(again.data.CoinCount(), 0); // "IsFirstGame" went with the preferences
    EXPECT_TRUE(files.files.count("CustomPrefs.save.firstrun"));
    EXPECT_EQ(prefs.GetInt("FirstPlay", 1), 0);
}

TEST(LoginDataTest, DefaultsAndAccountTest)
{
    MemoryPreferences prefs;
    ScopedSeam<Preferences> seam(prefs);
    LoginData login;
    CustomStore customPrefs { "/CustomPrefs.save" }, numberPrefs { "/CustomNumberPrefs.save" }, puzzlePrefs { "/CustomPuzzlePrefs.save" };
    GameData data { customPrefs, numberPrefs, puzzlePrefs };
    LmWWW www;
    NetworkHelper network { www };
    UserDataSync sync { data, network, login };
    EXPECT_EQ(login.userId(), "-1");
    EXPECT_EQ(login.GoogleId(), "");
    EXPECT_FALSE(login.HasAccount());
    const std::pair<const char*, bool> cases[] = { { "0", false }, { "12", true }, { "abc", false }, { "-5", false },
        // The server's ids are 32-bit: one past that range is no account, as for the server calls.
        { "2147483647", true }, { "2147483648", false }, { "4294967308", false } };
    // 4294967308 is 2^32 + 12, so cutting it to 32 bits would give the valid id 12. The sync must
    // agree with the login data on each id, and it passes the text on even when there is no
    // account.
    for (const auto& [id, has] : cases) {
        login.SetUserId(id);
        EXPECT_EQ(login.HasAccount(), has) << id;
        EXPECT_EQ(sync.Account().exists, has) << id;
        EXPECT_EQ(sync.Account().userId, id);
    }
    login.SetAppleId("a");
    EXPECT_EQ(prefs.GetString("AppleId", ""), "a");
    // The setter saves at once, so no separate save is needed to keep the id.
    EXPECT_FALSE(prefs.IsDirty());
}

}
