/*
 * Checks GameData, the typed view over the saved game: its saved properties are texts in three
 * CustomStores or entries in the preferences, and some setters also send a report to the server.
 * The tests write through setters and read the raw text, or plant raw text and read through
 * getters, so both directions are pinned. Limits act on the way in, parsing and defaults on the
 * way out. DeepStoredBoard loads the stores itself, because its file must exist before Init.
 */
#include "data/GameData.h"

#include "data/CustomStore.h"
#include "data/NrbfCodec.h"
#include "net/NetworkHelper.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    using Report = NetworkHelper::Report;

    // The data, stores, network and clock the tests use are inherited from LocalPlayerRecord.
    // GoogleTest builds a new fixture for each test, so no member's value carries over.
    class GameDataTest : public ::testing::Test, protected test::LocalPlayerRecord {
    protected:
        void SetUp() override
        {
            LoadReturningPlayer();
        }

        std::string Stored(const std::string& key) { return customPrefs.GetString(key, "<absent>"); }
        std::string FileText(const std::string& name) { return NrbfCodec::DecodeSaveData(files.files[name]).value_or("<damaged>"); }

    };

}

TEST_F(GameDataTest, FreshPlayerReadsTheDefaults)
{
    EXPECT_EQ(data.CoinCount(), 0);
    EXPECT_EQ(data.GetCoin(), 0);
    EXPECT_EQ(data.BestPowerRecord(), 1);
    EXPECT_EQ(data.CurrentBestPower(), 1);
    EXPECT_TRUE(data.IsBgmOn());
    EXPECT_TRUE(data.IsFxOn());
    EXPECT_TRUE(data.IsVibrationOn());
    EXPECT_FALSE(data.IsNotificationOn());
    EXPECT_FALSE(data.IsReviewed());
    EXPECT_FALSE(data.IsDoneTutorial());
    EXPECT_EQ(data.UserName(), "GUEST");
    EXPECT_EQ(data.UniqueId(), "0");
    EXPECT_EQ(data.CurrentLanguage(), "");
    EXPECT_EQ(data.MissionData().dump(), "[0,0,0,0,0,0,0,0]");
    EXPECT_EQ(data.MissionComplete().dump(), "[0,0,0,0,0,0,0,0]");
    EXPECT_EQ(data.MissionGoal().dump(), "[0,0,0]");
    EXPECT_TRUE(data.PuzzleData().is_null());
    EXPECT_TRUE(data.PrePuzzleData().is_null());
    EXPECT_EQ(data.seasonScore(), 0.0);
    EXPECT_EQ(data.DailyBonusTime(), 0);
    EXPECT_EQ(data.GetNumTypeCount(71), 0);
    // Reading never writes.
    EXPECT_EQ(files.files["CustomPrefs.save"], "");
    EXPECT_TRUE(network.reports.empty());
}

TEST_F(GameDataTest, ClampsOnWrite)
{
    // The stored text is checked, not just the getter, so the limit is seen to act in the setter.
    // A clamp in the getter alone would leave -5 in the store.
    data.SetCoinCount(-5);
    EXPECT_EQ(Stored("CoinCount"), "0");
    data.SetGetCoin(-1);
    EXPECT_EQ(Stored("GetCoin"), "0");
    data.SetUseCoin(-100);
    EXPECT_EQ(Stored("UseCoin"), "0");
    data.SetCurrentBestPower(800);
    EXPECT_EQ(Stored("CurrentBestPower"), "718");
    data.SetBestPowerRecord(718);
    EXPECT_EQ(data.BestPowerRecord(), 718);
    data.SetBestPowerRecord(719);
    EXPECT_EQ(data.BestPowerRecord(), 718);
    data.SetCoinCount(12840);
    EXPECT_EQ(data.CoinCount(), 12840);
}

TEST_F(GameDataTest, StoredTextsAndHowTheyReadBack)
{
    data.SetIsFxOn(false);
    EXPECT_EQ(Stored("IsFxOn"), "0");
    data.SetIsNotificationOn(true);
    EXPECT_EQ(Stored("isNotificationOn"), "1");
    // The key starts with a small i and keys differ by case, so a capital would split the setting
    // into two entries.
    EXPECT_FALSE(customPrefs.HasKey("IsNotificationOn"));
    data.SetDailyBonusTime(378432000123LL);
    EXPECT_EQ(Stored("DailyBonusTime"), "378432000123");
    // 1.5e20 is stored with an exponent, 17184063488 below in plain digits. A change of formatting
    // fails here even if the number still reads back the same.
    data.SetBestScoreRecord(1.5e20);
    EXPECT_EQ(Stored("BestScoreRecord"), "1.5E+20");
    data.SetCurrentScore(17184063488.0);
    EXPECT_EQ(Stored("CurrentScore"), "17184063488");
    data.SetMissionGoal(nlohmann::json::array({ 1, 0, 0 }));
    EXPECT_EQ(Stored("MissionGoal"), "[1,0,0]");
    data.SetPuzzleData(nlohmann::json::array({ 1, 2, 3 }));
    EXPECT_EQ(puzzlePrefs.GetString("PuzzleData", ""), "[1,2,3]");
    // The board is a JSON text inside the store's own JSON, and it lives in the puzzle store's
    // file, apart from the other properties.
    EXPECT_EQ(FileText("CustomPuzzlePrefs.save"), R"({"PuzzleData":"[1,2,3]"})");
    data.SetPuzzleData(nullptr);
    EXPECT_TRUE(data.PuzzleData().is_null());
}

TEST_F(GameDataTest, ReadsWhatOtherWritersLeft)
{
    // Texts as a damaged file or the user-data restore (which skips the setters) can leave them.
    struct Case {
        const char* key;
        const char* text;
        std::function<double(const GameData&)> read;
        double expected;
    };
    // The rows show the reading rules. Only 1 turns a switch on, so "2" is off, while "yes" is no
    // integer and gives the default. A comma works as the decimal sign, 12abc is refused as a
    // whole, and -3 comes back unclamped since the limit acts only on writing.
    const Case cases[] = {
        { "IsFxOn", "2", [](const GameData& d) { return d.IsFxOn(); }, 0 },
        { "IsFxOn", "1", [](const GameData& d) { return d.IsFxOn(); }, 1 },
        { "IsBgmOn", "yes", [](const GameData& d) { return d.IsBgmOn(); }, 1 }, // not an int: the default
        { "BestScoreRecord", "12,5", [](const GameData& d) { return d.BestScoreRecord(); }, 12.5 },
        { "CurrentScore", "not a number", [](const GameData& d) { return d.CurrentScore(); }, 0 },
        { "CoinCount", "-3", [](const GameData& d) { return d.CoinCount(); }, -3 },
        { "CoinCount", "12abc", [](const GameData& d) { return d.CoinCount(); }, 0 },
        { "DailyBonusCount", " 4 ", [](const GameData& d) { return d.DailyBonusCount(); }, 4 },
        { "DailyBonusTime", "", [](const GameData& d) { return static_cast<double>(d.DailyBonusTime()); }, 0 },
        { "DragCount", "1.5", [](const GameData& d) { return d.DragCount(); }, 0 },
    };
    for (const auto& c : cases) {
        customPrefs.SetString(c.key, c.text);
        EXPECT_EQ(c.read(data), c.expected) << c.key << " = " << c.text;
    }
}

TEST_F(GameDataTest, MissionArraysThatAreNotArraysReadAsTheirDefault)
{
    customPrefs.SetString("MissionData", "{broken");
    EXPECT_EQ(data.MissionData().dump(), "[0,0,0,0,0,0,0,0]");
    customPrefs.SetString("MissionData", "");
    EXPECT_EQ(data.MissionData().dump(), "[0,0,0,0,0,0,0,0]");
    // An array that is too short keeps its values and is filled up with zeros, so [1] reads as
    // [1,0,0]; text that does not parse gives the whole default.
    customPrefs.SetString("MissionGoal", "[1]");
    EXPECT_EQ(data.MissionGoal().dump(), "[1,0,0]");
    customPrefs.SetString("MissionComplete", "[1,1,0,0,1,0,0,0]");
    EXPECT_EQ(data.MissionComplete().dump(), "[1,1,0,0,1,0,0,0]");
}

TEST_F(GameDataTest, SettersMakeTheirServerReports)
{
    struct Case {
        const char* name;
        std::function<void(GameData&)> write;
        std::vector<Report> reports;
    };
    // A switch is reported under its stored key with its stored text. Coin totals go out as a bare
    // SetUserCoinData without key or value, even when -4 is clamped, and CoinCount reports
    // nothing. MissionData is left to the next test, as its report depends on the clock.
    const Case cases[] = {
        { "IsReviewed", [](GameData& d) { d.SetIsReviewed(true); }, { { "SetUserData", "IsReviewed", "1" } } },
        { "IsDoneTutorial", [](GameData& d) { d.SetIsDoneTutorial(true); }, { { "SetUserData", "IsDoneTutorial", "1" } } },
        { "IsBgmOn", [](GameData& d) { d.SetIsBgmOn(false); }, { { "SetUserData", "IsBgmOn", "0" } } },
        { "IsFxOn", [](GameData& d) { d.SetIsFxOn(true); }, { { "SetUserData", "IsFxOn", "1" } } },
        { "IsVibrationOn", [](GameData& d) { d.SetIsVibrationOn(false); }, { { "SetUserData", "IsVibrationOn", "0" } } },
        { "IsNotificationOn", [](GameData& d) { d.SetIsNotificationOn(true); }, { { "SetUserData", "isNotificationOn", "1" } } },
        { "DailyBonusTime", [](GameData& d) { d.SetDailyBonusTime(378518400); }, { { "SetUserData", "DailyBonusTime", "378518400" } } },
        { "DailyBonusCount", [](GameData& d) { d.SetDailyBonusCount(3); }, { { "SetUserData", "DailyBonusCount", "3" } } },
        { "MissionComplete", [](GameData& d) { d.SetMissionComplete(nlohmann::json::array({ 1, 0, 0, 0, 0, 0, 0, 0 })); }, { { "SetUserData", "MissionComplete", "[1,0,0,0,0,0,0,0]" } } },
        { "MissionGoal", [](GameData& d) { d.SetMissionGoal(nlohmann::json::array({ 0, 1, 0 })); }, { { "SetUserData", "MissionGoal", "[0,1,0]" } } },
        { "GetCoin", [](GameData& d) { d.SetGetCoin(50); }, { { "SetUserCoinData", "", "" } } },
        { "UseCoin", [](GameData& d) { d.SetUseCoin(-4); }, { { "SetUserCoinData", "", "" } } },
        { "NumTypeCount", [](GameData& d) { d.SetNumTypeCount(5, 3); }, { { "SetNumberCount", "NT5", "3" } } },
        { "CoinCount", [](GameData& d) { d.SetCoinCount(10); }, {} },
        { "scores and powers", [](GameData& d) {
             // These setters store without reporting, so one empty list covers the whole group; a
             // report from any of them would fail the row.
             d.SetCurrentScore(4);
             d.SetBestScoreRecord(4);
             d.SetSeasonScore(4);
             d.SetPreCurrentScore(2);
             d.SetCurrentBestPower(2);
             d.SetBestPowerRecord(2);
             d.SetNextStartPower(1);
             d.SetPreNextStartPower(1);
             d.SetDragCount(1);
             d.SetTotalDragCount(1);
             d.SetUserName("Kim");
             d.SetUserAvatarIndex(2);
             d.SetPuzzleData(nlohmann::json::array({ 1 }));
             d.SetPrePuzzleData(nlohmann::json::array({ 1 }));
         },
            {} },
    };
    for (const auto& c : cases) {
        // Reports pile up in the fake, so those of the row before must go first.
        network.reports.clear();
        c.write(data);
        EXPECT_EQ(network.reports, c.reports) << c.name;
    }
}

TEST_F(GameDataTest, MissionProgressIsReportedAtMostOnceInThreeMinutes)
{
    clock.SetUnixSeconds(1767225600);
    // The first write is reported at once and starts the three minutes. The writes 20 s and 40 s
    // later are stored but neither sent nor queued.
    data.SetMissionData(nlohmann::json::array({ 1, 0, 0, 0, 0, 0, 0, 0 }));
    clock.Advance(20);
    data.SetMissionData(nlohmann::json::array({ 2, 0, 0, 0, 0, 0, 0, 0 }));
    clock.Advance(20);
    data.SetMissionData(nlohmann::json::array({ 3, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(Stored("MissionData"), "[3,0,0,0,0,0,0,0]");
    EXPECT_EQ(network.reports, (std::vector<Report> { { "SetUserData", "MissionData", "[1,0,0,0,0,0,0,0]" } }));

    clock.Advance(141); // 181 s after the first report
    data.SetMissionData(nlohmann::json::array({ 4, 0, 0, 0, 0, 0, 0, 0 }));
    ASSERT_EQ(network.reports.size(), 2u);
    // The report carries the value of this write; 2 and 3 were not sent later either, or there
    // would be more than two reports.
    EXPECT_EQ(network.reports[1].data, "[4,0,0,0,0,0,0,0]");
}

TEST_F(GameDataTest, NumberTypeCountsLiveInTheirOwnStore)
{
    data.SetNumTypeCount(5, 3);
    EXPECT_EQ(numberPrefs.GetString("NT5", ""), "3");
    EXPECT_EQ(data.GetNumTypeCount(5), 3);
    EXPECT_EQ(FileText("CustomNumberPrefs.save"), R"({"NT5":"3"})");
    EXPECT_EQ(files.files["CustomPrefs.save"], "");
}

TEST_F(GameDataTest, NumberTypeOfAPower)
{
    // Powers below 10 have no type, which is an empty optional rather than 0, since 0 is the type
    // of 10 to 19. The rows sit on both sides of a step: 19 gives 0 and 20 gives 1, 99 gives 8 and
    // 100 gives 9.
    const std::pair<int, std::optional<int>> cases[] = {
        { 0, std::nullopt }, { 1, std::nullopt }, { 9, std::nullopt }, { 10, 0 }, { 19, 0 }, { 20, 1 },
        { 29, 1 }, { 30, 2 }, { 99, 8 }, { 100, 9 }, { 718, 71 },
    };
    for (const auto& [power, type] : cases)
        EXPECT_EQ(GameData::NumberType(power), type) << power;
}

TEST_F(GameDataTest, PreferencePropertiesSaveAtOnce)
{
    // The counter is compared as a difference, so saves made while the fixture loads do not
    // matter. Each of the six setters must add one save of its own.
    int saves = prefs.saves;
    data.SetIsFirstGame(false);
    data.SetSupportId("S-1");
    data.SetUniqueId("u1");
    data.SetCurrentLanguage("Korean");
    data.SetPushToken("t");
    data.SetIsAcceptedStipulationEU(true);
    EXPECT_EQ(prefs.saves, saves + 6);
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_EQ(prefs.GetInt("IsFirstGame", 1), 0);
    EXPECT_EQ(prefs.GetInt("StipulationAllowedEU", -1), 1);
    EXPECT_EQ(data.SupportId(), "S-1");
    EXPECT_EQ(data.CurrentLanguage(), "Korean");
    EXPECT_FALSE(data.IsFirstGame());
    // A missing key counts as a first game, so a new install needs no stored flag.
    prefs.DeleteKey("IsFirstGame");
    EXPECT_TRUE(data.IsFirstGame());
}

TEST_F(GameDataTest, EuTermsAreNeededOnlyInTheEuList)
{
    struct Case {
        const char* country;
        bool eu;
    };
    // Codes match in either case but only as a whole: GBR is not taken for gb, and an empty code
    // is outside the list.
    const Case cases[] = { { "gb", true }, { "DE", true }, { "Hu", true }, { "US", false }, { "KR", false }, { "", false }, { "GBR", false } };
    for (const auto& c : cases) {
        data.countryCode = [&] { return std::string(c.country); };
        // The acceptance saved by the previous row would otherwise hide the default. That default
        // is accepted outside the list and not accepted inside it; a stored acceptance then holds
        // for both.
        prefs.DeleteKey("StipulationAllowedEU");
        EXPECT_EQ(data.IsLocaleEU(), c.eu) << c.country;
        EXPECT_EQ(data.IsAcceptedStipulationEU(), !c.eu) << c.country;
        data.SetIsAcceptedStipulationEU(true);
        EXPECT_TRUE(data.IsAcceptedStipulationEU()) << c.country;
    }
}

TEST_F(GameDataTest, CountryComesFromTheDeviceWhenNotGiven)
{
    RecordingDevice device;
    device.countryCode = "fr";
    // data.countryCode is not set in this test, so the code has to come from the device behind
    // this seam.
    ScopedSeam<Device> deviceSeam(device);
    EXPECT_TRUE(data.IsLocaleEU());
}

TEST_F(GameDataTest, MailCountShowsTheNoticeWhenTheGameSceneListens)
{
    data.SetMailCount(2);
    int shown = 0;
    {
        ScopedConnection listening = data.showMailNotice.Connect([&] { ++shown; });
        data.SetMailCount(3);
        EXPECT_EQ(data.mailCount(), 3);
        EXPECT_EQ(shown, 1);
        // Resetting clears the count without a notice: the listener is still connected, yet shown
        // stays at 1 to the end of the test.
        data.ResetMemory();
        EXPECT_EQ(data.mailCount(), 0);
    }
    // The scene that listened has gone: nothing hears the next count.
    data.SetMailCount(4);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(data.showMailNotice.ListenerCount(), 0u);
}

TEST_F(GameDataTest, AllSettersKeepTheirValuesAcrossARestart)
{
    data.SetCoinCount(12840);
    data.SetBestScoreRecord(2199023255552.0);
    data.SetIsVibrationOn(false);
    data.SetUserName("say \"hi\"");
    data.SetPuzzleData(nlohmann::json::array({ 3, 4 }));
    // Unload drops the values in memory. Without it Init would skip a loaded store and the test
    // would pass without reading the files.
    for (CustomStore* store : { &customPrefs, &numberPrefs, &puzzlePrefs }) {
        store->Unload();
        store->Init();
    }
    EXPECT_EQ(data.CoinCount(), 12840);
    EXPECT_EQ(data.BestScoreRecord(), 2199023255552.0);
    EXPECT_FALSE(data.IsVibrationOn());
    EXPECT_EQ(data.UserName(), "say \"hi\"");
    EXPECT_EQ(data.PuzzleData(), nlohmann::json::array({ 3, 4 }));
}

}

namespace chainly {

namespace {

    // A saved board nested far deeper than any board: as a stored text, and as a raw JSON value.
    std::string DeepBoard(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

    struct DeepCase {
        const char* name;
        std::string storeText;
    };

}

class DeepStoredBoard : public ::testing::TestWithParam<DeepCase>, protected test::LocalSeams, protected test::LocalStores { };

TEST_P(DeepStoredBoard, ReadsAsNoBoardWithALoggedErrorAndKeepsTheRestOfTheStore)
{
    files.files["CustomPuzzlePrefs.save"] = NrbfCodec::EncodeSaveData(GetParam().storeText);
    // A first-game start would wipe the planted file instead of loading it.
    prefs.SetInt("IsFirstGame", 0);
    for (CustomStore* store : { &customPrefs, &numberPrefs, &puzzlePrefs })
        store->Init();

    // The damage must stay local: the deep board reads as null, while the second key of the same
    // file keeps its [1,2].
    EXPECT_TRUE(data.PuzzleData().is_null());
    EXPECT_EQ(data.PrePuzzleData().dump(), "[1,2]");
    EXPECT_TRUE(log.Contains("PuzzleData")) << "the damage is logged";
}

// As text, the brackets sit inside a JSON string, so the store's own JSON is flat and the depth
// matters only when the board is parsed. As a value, the depth is part of the store's JSON itself.
// At 200000 levels a parser that recurses per level could exhaust the stack.
INSTANTIATE_TEST_SUITE_P(GameData, DeepStoredBoard,
    ::testing::Values(DeepCase { "AsText", R"({"PuzzleData":")" + DeepBoard(200000) + R"(","PrePuzzleData":"[1,2]"})" },
        DeepCase { "AsValue", R"({"PuzzleData":)" + DeepBoard(200000) + R"(,"PrePuzzleData":"[1,2]"})" }),
    [](const auto& info) { return std::string(info.param.name); });

}
