/*
 * Exercises CustomStore, a key-value store saved as one encoded file, against in-memory files,
 * preferences and log, and once against a real folder. Many tests run Init, change some keys, then
 * look at the file or at a second store that loads it. The recovery tests go the other way: they
 * plant a damaged, cut or outdated file and check what Init makes of it. Init without an argument
 * goes by the IsFirstGame preference, so that must be set before the store starts.
 */
#include "data/CustomStore.h"

#include "data/NrbfCodec.h"
#include "platform/DesktopFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace chainly {

namespace {

    // Members are built in the order written and destroyed in reverse. The seams refer to the
    // fakes above them, and the store comes last, so it is gone before the files it writes to.
    class CustomStoreTest : public ::testing::Test {
    protected:
        // A value of 1 would make Init wipe the store and the preferences, so the tests start as a
        // returning player.
        void SetUp() override { prefs.SetInt("IsFirstGame", 0); }

        // What a fresh start of the app would load from the same folder.
        std::unique_ptr<CustomStore> Restart()
        {
            auto store = std::make_unique<CustomStore>("/CustomPrefs.save");
            store->Init();
            return store;
        }
        // The leading slash of the store's path is not part of the key in the fake file map. A
        // file that does not decode shows as "<damaged>", so a failed comparison prints a readable
        // text.
        std::string FileText() { return NrbfCodec::DecodeSaveData(files.files["CustomPrefs.save"]).value_or("<damaged>"); }

        MemoryFileSystem files;
        MemoryPreferences prefs;
        MemoryLog log;
        ScopedSeam<FileSystem> filesSeam { files };
        ScopedSeam<Preferences> prefsSeam { prefs };
        ScopedSeam<Log> logSeam { log };
        CustomStore store { "/CustomPrefs.save" };
    };

}

TEST_F(CustomStoreTest, MissingFileIsCreatedEmptyAndGettersGiveDefaults)
{
    store.Init();
    ASSERT_TRUE(files.files.count("CustomPrefs.save"));
    EXPECT_EQ(files.files["CustomPrefs.save"], "");
    EXPECT_EQ(store.GetInt("DragCount", 7), 7);
    EXPECT_EQ(store.GetLong("DailyBonusTime", -2), -2);
    EXPECT_EQ(store.GetString("UserName", "GUEST"), "GUEST");
    EXPECT_FALSE(store.HasKey("DragCount"));
}

TEST_F(CustomStoreTest, SetWritesTheWholeStoreAtOnce)
{
    store.Init();
    store.SetInt("DragCount", 5);
    // Numbers are stored as JSON strings, hence the quotes around 5.
    EXPECT_EQ(files.files["CustomPrefs.save"], NrbfCodec::EncodeSaveData(R"({"DragCount":"5"})"));
    store.SetInt("IsBgmOn", 1);
    store.SetLong("DailyBonusTime", -9000000000LL);
    store.SetString("UserName", "Kim");
    EXPECT_EQ(FileText(), R"({"DragCount":"5","IsBgmOn":"1","DailyBonusTime":"-9000000000","UserName":"Kim"})");
}

TEST_F(CustomStoreTest, ValuesSurviveARestart)
{
    store.Init();
    store.SetInt("DragCount", -42);
    store.SetString("MissionData", "[1,0,0,0,0,0,0,0]");
    // Quotes and a backslash must be escaped in the JSON text and restored on load.
    store.SetString("UserName", "say \"hi\" \\o/");
    auto again = Restart();
    EXPECT_EQ(again->GetInt("DragCount", 0), -42);
    EXPECT_EQ(again->GetString("MissionData", ""), "[1,0,0,0,0,0,0,0]");
    EXPECT_EQ(again->GetString("UserName", ""), "say \"hi\" \\o/");
}

TEST_F(CustomStoreTest, ShorterStreamOverALongerFileLoadsTheShorterOne)
{
    // Files written by the earlier format keep the tail of a longer stream after MessageEnd.
    std::string longer = NrbfCodec::EncodeSaveData(R"({"CoinCount":"1000"})");
    std::string shorter = NrbfCodec::EncodeSaveData(R"({"CoinCount":"999"})");
    // The shorter stream is followed by the bytes the longer one has beyond that length, as when a
    // file is overwritten without being truncated. Loading must stop at the end of the first
    // stream and give 999 without a log line.
    files.files["CustomPrefs.save"] = shorter + longer.substr(shorter.size());
    store.Init();
    EXPECT_EQ(store.GetString("CoinCount", ""), "999");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CustomStoreTest, UnreadableFileIsMovedAsideLoggedAndTheStoreStartsEmpty)
{
    const std::string stream = NrbfCodec::EncodeSaveData(R"({"CoinCount":"1000"})");
    // The rows fail at different stages: the first two do not decode as a stream, the third
    // decodes to JSON without its closing brace, and the fourth is valid JSON but not an object.
    const std::pair<const char*, std::string> cases[] = {
        { "truncated", stream.substr(0, stream.size() - 8) },
        { "garbage", "\x13\x37 not a stream" },
        { "stream of broken JSON", NrbfCodec::EncodeSaveData(R"({"CoinCount":"10)") },
        { "stream of a JSON array", NrbfCodec::EncodeSaveData("[1,2]") },
    };
    for (const auto& [name, bytes] : cases) {
        // A leftover damaged copy would push the next one to a numbered name, and the check below
        // would compare the wrong bytes.
        files.files.clear();
        log.lines.clear();
        files.files["CustomPrefs.save"] = bytes;
        CustomStore fresh("/CustomPrefs.save");
        fresh.Init();
        EXPECT_TRUE(fresh.isInit()) << name;
        EXPECT_FALSE(fresh.HasKey("CoinCount")) << name;
        EXPECT_EQ(files.files["CustomPrefs.save.damaged"], bytes) << name;
        EXPECT_EQ(files.files["CustomPrefs.save"], "") << name;
        EXPECT_TRUE(log.Contains("CustomPrefs.save.damaged")) << name;
        fresh.SetInt("CoinCount", 3);
        EXPECT_EQ(files.files["CustomPrefs.save.damaged"], bytes) << name;
    }
}

TEST_F(CustomStoreTest, AFileCutOffByAnInterruptedWriteFallsBackToTheVersionBeforeIt)
{
    const std::string before = NrbfCodec::EncodeSaveData(R"({"CoinCount":"900"})");
    const std::string newer = NrbfCodec::EncodeSaveData(R"({"CoinCount":"950"})");
    struct Case {
        const char* name;
        std::optional<std::string> main;
        std::string expectedCoins;
        bool damagedAside;
    };
    // The previous version is used only when the main file is there but unusable. A cut file is
    // also kept aside as damaged, an empty one is not. A missing main file means the store was
    // deleted, so the 900 must not come back.
    const Case cases[] = {
        { "main cut short", newer.substr(0, 30), "900", true },
        { "main left empty", std::string(), "900", false },
        { "main whole: the newer one wins", newer, "950", false },
        { "main gone: the store was deleted", std::nullopt, "", false },
    };
    for (const auto& c : cases) {
        files.files.clear();
        log.lines.clear();
        if (c.main)
            files.files["CustomPrefs.save"] = *c.main;
        files.files["CustomPrefs.save.prev"] = before;
        CustomStore fresh("/CustomPrefs.save");
        fresh.Init();
        EXPECT_EQ(fresh.GetString("CoinCount", ""), c.expectedCoins) << c.name;
        EXPECT_FALSE(files.files.count("CustomPrefs.save.prev")) << c.name;
        EXPECT_EQ(files.files.count("CustomPrefs.save.damaged") == 1, c.damagedAside) << c.name;
        // The .prev file is gone by now, so this start proves that the restored 900 was written
        // back to the main file.
        CustomStore again("/CustomPrefs.save");
        again.Init();
        EXPECT_EQ(again.GetString("CoinCount", ""), c.expectedCoins) << c.name << " (second start)";
    }
}

TEST_F(CustomStoreTest, AnUnreadableFileDoesNotReplaceAnEarlierCopyKeptAside)
{
    files.files["CustomPrefs.save.damaged"] = "first";
    files.files["CustomPrefs.save"] = "second";
    store.Init();
    EXPECT_EQ(files.files["CustomPrefs.save.damaged"], "first");
    EXPECT_EQ(files.files["CustomPrefs.save.damaged.1"], "second");
}

TEST_F(CustomStoreTest, FailedWriteKeepsThePreviousFileAndTheValueInMemory)
{
    store.Init();
    store.SetInt("CoinCount", 10);
    // Failing each write, whatever its path, leaves the file at 10 while memory moves on to 20.
    files.failWrite = [](const std::string&) { return true; };
    store.SetInt("CoinCount", 20);
    EXPECT_EQ(store.GetInt("CoinCount", 0), 20);
    EXPECT_EQ(FileText(), R"({"CoinCount":"10"})");
    EXPECT_TRUE(log.Contains("could not be written"));
}

TEST_F(CustomStoreTest, FirstGameWipesStoreAndPreferencesButKeepsTheOldFileAside)
{
    store.Init();
    store.SetInt("CoinCount", 500);
    // Init does nothing on a loaded store, so it has to be unloaded before it can start again as a
    // first game.
    store.Unload();
    prefs.SetInt("IsFirstGame", 1);
    prefs.SetString("userId", "77");

    store.Init();
    EXPECT_FALSE(store.HasKey("CoinCount"));
    EXPECT_EQ(files.files["CustomPrefs.save"], "");
    EXPECT_FALSE(prefs.HasKey("userId"));
    EXPECT_FALSE(prefs.HasKey("IsFirstGame"));
    EXPECT_EQ(NrbfCodec::DecodeSaveData(files.files["CustomPrefs.save.firstrun"]), std::optional<std::string>(R"({"CoinCount":"500"})"));
}

TEST_F(CustomStoreTest, FirstGameOnAFreshInstallLeavesAnEmptyFile)
{
    prefs.DeleteAll(); // "IsFirstGame" absent
    store.Init();
    EXPECT_EQ(files.files["CustomPrefs.save"], "");
    // With no earlier save there is nothing to set aside, so no ".firstrun" copy appears.
    EXPECT_EQ(files.files.size(), 1u);
}

TEST_F(CustomStoreTest, TheBootsFirstGameAnswerDecidesTheWipe)
{
    store.Init();
    store.SetInt("CoinCount", 1);
    store.Unload();
    prefs.SetInt("IsFirstGame", 1); // the answer handed in, not the preference, decides
    store.Init(false);
    EXPECT_EQ(store.GetInt("CoinCount", 0), 1);
    store.Unload();
    prefs.SetInt("IsFirstGame", 0);
    store.Init(true);
    EXPECT_EQ(store.GetInt("CoinCount", 0), 0);
}

TEST_F(CustomStoreTest, KeysDifferByCase)
{
    store.Init();
    store.SetInt("isNotificationOn", 1);
    store.SetInt("IsNotificationOn", 0);
    EXPECT_EQ(store.GetInt("isNotificationOn", -1), 1);
    EXPECT_EQ(store.GetInt("IsNotificationOn", -1), 0);
    EXPECT_EQ(store.GetNumberType().size(), 2u);
}

TEST_F(CustomStoreTest, SecondInitNeitherReloadsNorLosesValues)
{
    store.Init();
    store.SetInt("DragCount", 5);
    // The file changes behind the store's back; a second Init that read it would give 99.
    files.files["CustomPrefs.save"] = NrbfCodec::EncodeSaveData(R"({"DragCount":"99"})");
    store.Init();
    EXPECT_EQ(store.GetInt("DragCount", 0), 5);
}

TEST_F(CustomStoreTest, DeleteKeyReachesTheFileOnlyWithTheNextSet)
{
    store.Init();
    store.SetInt("A", 1);
    store.SetInt("B", 2);
    // DeleteKey changes memory only. Until another set writes the whole store, a restart brings A
    // back with 1.
    store.DeleteKey("A");
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_EQ(FileText(), R"({"A":"1","B":"2"})");
    EXPECT_EQ(Restart()->GetInt("A", 0), 1);

    store.SetInt("B", 3);
    EXPECT_EQ(FileText(), R"({"B":"3"})");
    EXPECT_FALSE(Restart()->HasKey("A"));
}

TEST_F(CustomStoreTest, DeleteAllEmptiesMemoryAndRemovesTheFile)
{
    store.Init();
    store.SetInt("A", 1);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_FALSE(files.files.count("CustomPrefs.save"));
    store.SetInt("B", 1);
    EXPECT_EQ(FileText(), R"({"B":"1"})");
}

TEST_F(CustomStoreTest, StrictIntegerReadsFallBackToTheDefault)
{
    store.Init();
    struct Case {
        const char* text;
        int expected;
    };
    // The default is -1 and no accepted row reads as -1, so it marks a refusal. Surrounding spaces
    // and a leading plus are accepted; decimals, separators, a space after the sign and values
    // beyond 32 bits are not. 2147483648 is one past the largest int.
    const Case cases[] = {
        { "42", 42 },
        { " -7 ", -7 },
        { "+3", 3 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "2147483648", -1 },
        { "12.5", -1 },
        { "1,000", -1 },
        { "", -1 },
        { "abc", -1 },
        { "- 1", -1 },
    };
    for (const auto& c : cases) {
        store.SetString("K", c.text);
        EXPECT_EQ(store.GetInt("K", -1), c.expected) << c.text;
    }
    store.SetString("L", "9000000000");
    EXPECT_EQ(store.GetLong("L", 0), 9000000000LL);
    EXPECT_EQ(store.GetInt("L", -1), -1);
}

TEST(CustomStoreOnDisk, PowerLossBeforeTheFrameFlushCostsOnlyThatFrame)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path live = dir.Path() / "live", afterLoss = dir.Path() / "after-loss";
    MemoryPreferences prefs;
    prefs.SetInt("IsFirstGame", 0);
    MemoryLog log;
    ScopedSeam<Preferences> prefsSeam(prefs);
    ScopedSeam<Log> logSeam(log);
    {
        DesktopFileSystem files(live.string());
        files.SetCoalesceSync(true);
        ScopedSeam<FileSystem> seam(files);
        CustomStore store("/CustomPrefs.save");
        store.Init();
        store.SetInt("CoinCount", 100);
        files.FlushPending(); // end of a frame
        // Two saves in one frame must not push the flushed version out of .prev. If the file
        // holding 150 had taken its place, losing the main file would bring back 150 instead of
        // 100.
        store.SetInt("CoinCount", 150);
        store.SetInt("DragCount", 3);
        // The power fails now: the newest file's data never reached the disk.
        fs::copy(live, afterLoss);
        // The copy was taken while the first file system object still lived, so nothing done when
        // it is destroyed can change the folder loaded below.
        fs::resize_file(afterLoss / "CustomPrefs.save", 0);
    }
    DesktopFileSystem files(afterLoss.string());
    ScopedSeam<FileSystem> seam(files);
    CustomStore store("/CustomPrefs.save");
    store.Init();
    EXPECT_EQ(store.GetInt("CoinCount", 0), 100);
    EXPECT_FALSE(store.HasKey("DragCount"));
    EXPECT_FALSE(fs::exists(afterLoss / "CustomPrefs.save.prev"));
    EXPECT_TRUE(log.Contains("restored"));
}

}
