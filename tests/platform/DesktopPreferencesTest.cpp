/*
 * Runs DesktopPreferences against an in-memory file system and checks both the values it returns
 * and the exact text it leaves behind. The fixture owns the files, so a test can let one store go
 * out of scope and open a second on the same contents, as a restart would. The recovery tests
 * plant broken contents and side files before they construct the store, because loading and repair
 * happen in the constructor. The log is captured as well, since moving a damaged file aside has to
 * be reported.
 */
#include "platform/DesktopPreferences.h"

#include "platform/Log.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    class DesktopPreferencesTest : public ::testing::Test {
    protected:
        MemoryFileSystem files;
        MemoryLog log;
        // Must stay below log: members are destroyed in reverse order, so the seam lets go of log
        // before log is gone.
        ScopedSeam<Log> logSeam { log };
    };

}

TEST_F(DesktopPreferencesTest, SavesIntsAndTextsAsASmallJsonFile)
{
    {
        DesktopPreferences prefs(files);
        prefs.SetInt("FirstPlay", 0);
        prefs.SetString("userId", "-1");
        // The byte FF cannot occur in UTF-8, so it is stored as U+FFFD (EF BF BD) and reads back
        // as that, not as the original byte.
        prefs.SetString("odd", "quote\" slash\\ \xFF");
        ASSERT_TRUE(prefs.Save());
    }
    // Keys come out sorted by name, not in the order they were set: odd was set last but stands
    // before userId.
    EXPECT_EQ(files.files["Preferences.json"], "{\"FirstPlay\":0,\"odd\":\"quote\\\" slash\\\\ \xEF\xBF\xBD\",\"userId\":\"-1\"}");

    DesktopPreferences again(files);
    EXPECT_EQ(again.GetInt("FirstPlay", 1), 0);
    EXPECT_EQ(again.GetString("userId", ""), "-1");
    EXPECT_EQ(again.GetString("odd", ""), "quote\" slash\\ \xEF\xBF\xBD");
}

TEST_F(DesktopPreferencesTest, KindsDoNotMix)
{
    DesktopPreferences prefs(files);
    prefs.SetInt("n", 5);
    prefs.SetString("t", "5");
    EXPECT_EQ(prefs.GetString("n", "def"), "def");
    // The text "5" is not converted to a number; a key of the other kind gives the caller's
    // default.
    EXPECT_EQ(prefs.GetInt("t", -1), -1);
    EXPECT_TRUE(prefs.HasKey("n"));
    prefs.DeleteKey("n");
    EXPECT_FALSE(prefs.HasKey("n"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("t"));
}

TEST_F(DesktopPreferencesTest, UnsavedChangesAreSavedWhenItCloses)
{
    {
        DesktopPreferences prefs(files);
        // Save is not called here, so the write has to come from the destructor at the end of the
        // block.
        prefs.SetInt("IsFirstGame", 0);
    }
    EXPECT_EQ(DesktopPreferences(files).GetInt("IsFirstGame", 1), 0);
}

TEST_F(DesktopPreferencesTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    // In turn: a cut-off object, valid JSON that is not an object, a value that is neither a
    // number nor a text, and bytes that are not UTF-8.
    for (const char* text : { "{\"FirstPlay\":", "[1,2]", "{\"a\":[1]}", "\xFF\xFE" }) {
        files.files.clear();
        log.lines.clear();
        files.files["Preferences.json"] = text;
        DesktopPreferences prefs(files);
        EXPECT_TRUE(prefs.values().empty()) << text;
        EXPECT_EQ(files.files["Preferences.json.damaged"], text) << text;
        EXPECT_TRUE(log.Contains("moved aside")) << text;
    }
}

TEST_F(DesktopPreferencesTest, ADamagedFileDoesNotReplaceAnEarlierCopyKeptAside)
{
    // The copy kept aside may be all that is left of the player's account ids.
    files.files["Preferences.json.damaged"] = "{\"userId\":\"42\"";
    files.files["Preferences.json"] = "[1,2]";
    DesktopPreferences prefs(files);
    EXPECT_EQ(files.files["Preferences.json.damaged"], "{\"userId\":\"42\"");
    // With the .damaged name taken, the new file gets a numbered one.
    EXPECT_EQ(files.files["Preferences.json.damaged.1"], "[1,2]");
    EXPECT_TRUE(log.Contains("moved aside to Preferences.json.damaged.1"));
}

TEST_F(DesktopPreferencesTest, FileCutOffByAnInterruptedWriteFallsBackToTheVersionBeforeIt)
{
    for (const char* main : { "", "{\"IsFirstGa" }) {
        files.files.clear();
        files.files["Preferences.json"] = main;
        files.files["Preferences.json.prev"] = "{\"IsFirstGame\":0,\"FirstPlay\":0}";
        DesktopPreferences prefs(files);
        EXPECT_EQ(prefs.GetInt("IsFirstGame", 1), 0) << main;
        // The earlier version is moved back under the main name rather than copied, so a second
        // start finds one file.
        EXPECT_FALSE(files.files.count("Preferences.json.prev")) << main;
        EXPECT_EQ(files.files["Preferences.json"], "{\"IsFirstGame\":0,\"FirstPlay\":0}") << main;
    }
    files.files.clear();
    files.files["Preferences.json"] = "{\"a\":2}";
    files.files["Preferences.json.prev"] = "{\"a\":1}";
    // When both files can be read, the main one wins (2, not 1) and the leftover earlier version
    // is removed.
    EXPECT_EQ(DesktopPreferences(files).GetInt("a", 0), 2);
    EXPECT_FALSE(files.files.count("Preferences.json.prev"));
}

TEST_F(DesktopPreferencesTest, FailedSaveReportsFailureAndKeepsTheOldFile)
{
    DesktopPreferences prefs(files);
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    files.failWrite = [](const std::string&) { return true; };
    prefs.SetInt("a", 2);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(files.files["Preferences.json"], "{\"a\":1}");
    files.failWrite = nullptr;
}

}
