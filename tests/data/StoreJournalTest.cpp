/*
 * Checks that changes to several stores reach the disk together or not at all. Stores in
 * write-behind mode keep changes in memory until the journal commits them; with more than one
 * changed store, the commit first writes a journal holding their new contents, then the stores,
 * then removes the journal. If a store's write fails, the journal stays, and recovery at the next
 * start finishes the job. The tests make chosen writes fail or plant journal files by hand, then
 * restart over the same folder to see which values win.
 */
#include "data/StoreJournal.h"

#include "data/CustomStore.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <memory>

namespace chainly {

namespace {

    // Two write-behind stores over an in-memory folder, and a restart that loads them as the boot does.
    class StoreJournalTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            prefs.SetInt("IsFirstGame", 0);
            for (CustomStore* store : { &coins, &board }) {
                store->Init();
                store->SetWriteBehind(true);
            }
            // Loading may have written files too, so counting starts here and the tests see only
            // the writes of their commits.
            files.replaces = 0;
        }

        // The stores live on the heap, so their addresses stay the same when the struct is
        // returned.
        struct Restarted {
            std::unique_ptr<CustomStore> coins { std::make_unique<CustomStore>("/CustomPrefs.save") };
            std::unique_ptr<CustomStore> board { std::make_unique<CustomStore>("/CustomPuzzlePrefs.save") };
        };
        Restarted Restart()
        {
            Restarted r;
            // Recovery has to run before the stores load: it rewrites their files, and a store
            // loaded earlier would keep the old values in memory.
            StoreJournal({ r.coins.get(), r.board.get() }).Recover();
            r.coins->Init();
            r.board->Init();
            return r;
        }
        // The in-memory folder is keyed by cleaned names, so "/CustomPrefs.save" is found as
        // "CustomPrefs.save", and the journal's name needs the same cleaning.
        bool JournalLeft() { return files.files.count(FileSystem::CleanName(StoreJournal::fileName)) > 0; }

        MemoryFileSystem files;
        MemoryPreferences prefs;
        MemoryLog log;
        ScopedSeam<FileSystem> filesSeam { files };
        ScopedSeam<Preferences> prefsSeam { prefs };
        ScopedSeam<Log> logSeam { log };
        CustomStore coins { "/CustomPrefs.save" };
        CustomStore board { "/CustomPuzzlePrefs.save" };
        // Declared after the stores because it keeps pointers to them.
        StoreJournal journal { { &coins, &board } };
    };

}

TEST_F(StoreJournalTest, WriteBehindWritesNothingUntilTheCommit)
{
    coins.SetInt("CoinCount", 5);
    coins.SetInt("GetCoin", 5);
    EXPECT_EQ(files.replaces, 0);
    EXPECT_TRUE(journal.HasChanges());
    EXPECT_EQ(coins.GetInt("CoinCount", 0), 5);

    EXPECT_TRUE(journal.Commit());
    // One store alone needs no journal: its own replace is already all or nothing.
    EXPECT_EQ(files.replaces, 1);
    EXPECT_FALSE(JournalLeft());
    EXPECT_FALSE(journal.HasChanges());
    EXPECT_EQ(Restart().coins->GetInt("GetCoin", 0), 5);
}

TEST_F(StoreJournalTest, SeveralStoresGoThroughTheJournalWhichIsRemovedAfterwards)
{
    coins.SetInt("CoinCount", 3);
    board.SetString("PuzzleData", "[1,2]");
    EXPECT_TRUE(journal.Commit());
    // One replace for the journal and one for each of the two stores.
    EXPECT_EQ(files.replaces, 3);
    EXPECT_FALSE(JournalLeft());
    Restarted r = Restart();
    EXPECT_EQ(r.coins->GetInt("CoinCount", 0), 3);
    EXPECT_EQ(r.board->GetString("PuzzleData", ""), "[1,2]");
}

TEST_F(StoreJournalTest, AKillBetweenTheStoresIsFinishedAtTheNextStart)
{
    coins.SetInt("CoinCount", 3);
    board.SetString("PuzzleData", "[old]");
    ASSERT_TRUE(journal.Commit());

    // The move pays coins and saves its board; the process dies after the coins' file went out.
    coins.SetInt("CoinCount", 9);
    board.SetString("PuzzleData", "[new]");
    // Only the board's file fails, so the journal and the coins' file are already written when the
    // commit stops.
    files.failWrite = [](const std::string& name) { return name == "CustomPuzzlePrefs.save"; };
    EXPECT_FALSE(journal.Commit());
    files.failWrite = nullptr;
    ASSERT_TRUE(JournalLeft());

    Restarted r = Restart();
    // The coins' file was already new; the board's new value exists only in the journal. Without
    // recovery the player would have the coins of a move whose board was lost.
    EXPECT_EQ(r.coins->GetInt("CoinCount", 0), 9);
    EXPECT_EQ(r.board->GetString("PuzzleData", ""), "[new]");
    EXPECT_FALSE(JournalLeft());
}

TEST_F(StoreJournalTest, AFailedStoreIsWrittenAgainByTheNextCommit)
{
    coins.SetInt("CoinCount", 1);
    board.SetString("PuzzleData", "[a]");
    files.failWrite = [](const std::string& name) { return name == "CustomPuzzlePrefs.save"; };
    EXPECT_FALSE(journal.Commit());
    // Changes are tracked per store: the coins were written and count as done, while the board
    // stays marked for the next commit.
    EXPECT_TRUE(board.HasChanges());
    EXPECT_FALSE(coins.HasChanges());

    files.failWrite = nullptr;
    EXPECT_TRUE(journal.Commit());
    EXPECT_FALSE(JournalLeft());
    EXPECT_EQ(Restart().board->GetString("PuzzleData", ""), "[a]");
}

TEST_F(StoreJournalTest, AJournalLeftOnTheDiskIsNeverPlayedOverANewerSave)
{
    coins.SetInt("CoinCount", 1);
    board.SetString("PuzzleData", "[a]");
    // Encoding neither writes a file nor marks the stores as committed, so this plants a journal
    // that holds CoinCount 1.
    files.files[FileSystem::CleanName(StoreJournal::fileName)] = journal.Encode({ &coins, &board });

    // A start that could not finish this journal left it. Only one store changes now, yet the left
    // journal would bring its old value back at the next start.
    StoreJournal fresh({ &coins, &board });
    // Clears the change marks, so that the next line leaves the coins as the only changed store
    // and the commit takes the path that needs no journal.
    coins.MarkCommitted();
    board.MarkCommitted();
    coins.SetInt("CoinCount", 2);
    EXPECT_TRUE(fresh.Commit());
    // A journal still in place would put the 1 back over the 2 during recovery.
    EXPECT_EQ(Restart().coins->GetInt("CoinCount", 0), 2);
}

TEST_F(StoreJournalTest, JournalsThatAreNotWholeAreRefused)
{
    coins.SetInt("CoinCount", 12);
    board.SetString("PuzzleData", "[3,4]");
    const std::string whole = journal.Encode({ &coins, &board });
    auto entries = StoreJournal::Decode(whole);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    // Entries carry the cleaned file name and keep the order in which the stores were given.
    EXPECT_EQ((*entries)[0].first, "CustomPrefs.save");
    EXPECT_EQ((*entries)[0].second, coins.Encoded());
    EXPECT_EQ((*entries)[1].first, "CustomPuzzlePrefs.save");

    // Cut short anywhere, or one byte changed anywhere.
    for (std::size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(StoreJournal::Decode(whole.substr(0, length))) << "cut at " << length;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        // Flipping one bit always changes the byte. In a letter it only swaps the case, as from C
        // to c, so even a file name that still looks plausible must be refused.
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_FALSE(StoreJournal::Decode(changed)) << "byte " << at;
    }
    // Extra bytes at the end are refused too, unlike in the store files, where anything after
    // MessageEnd is ignored.
    EXPECT_FALSE(StoreJournal::Decode(whole + "x"));
}

TEST_F(StoreJournalTest, AnUnreadableJournalIsKeptAsideAndTheStoresKeepTheirFiles)
{
    coins.SetInt("CoinCount", 4);
    ASSERT_TRUE(journal.Commit());
    // Starts like a journal but breaks off right after the first file name and a digit.
    files.files[FileSystem::CleanName(StoreJournal::fileName)] = "ChainlyCommit 1\n2\nCustomPrefs.save\n9";

    EXPECT_EQ(Restart().coins->GetInt("CoinCount", 0), 4);
    EXPECT_FALSE(JournalLeft());
    // The damaged journal is moved to another name, so later starts do not meet it again and its
    // content is still there to look at.
    EXPECT_TRUE(files.files.count("CustomStores.commit.damaged"));
    EXPECT_TRUE(log.Contains("CustomStores.commit cannot be read"));
}

TEST_F(StoreJournalTest, RecoveryWritesOnlyTheStoresItWasGiven)
{
    // Serves only to get an entry for a file outside the recovered stores into the journal.
    CustomStore preferences { "/Preferences.json" };
    preferences.SetString("FirstPlay", "1");
    coins.SetInt("CoinCount", 6);
    files.files[FileSystem::CleanName(StoreJournal::fileName)] = journal.Encode({ &coins, &preferences });
    files.files["Preferences.json"] = "{\"FirstPlay\":0}";

    // The 6 was never committed, so it can only come from the journal: the foreign entry is
    // skipped and logged, while the valid one is still applied.
    EXPECT_EQ(Restart().coins->GetInt("CoinCount", 0), 6);
    EXPECT_EQ(files.files["Preferences.json"], "{\"FirstPlay\":0}");
    EXPECT_TRUE(log.Contains("names a file that is not a store: Preferences.json"));
}

}
