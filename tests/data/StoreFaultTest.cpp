// A full or failing disk under the stores: the file always holds a whole store, the change stays
// in memory, the failure is never taken for a save, and the write is made once the disk lets it.

#include "data/CustomStore.h"
#include "data/NrbfCodec.h"
#include "platform/DesktopFileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace chainly {
namespace {

    using Step = DesktopFileSystem::WriteStep;

    // One way for a write to fail: the step that is refused, and whether syncs are coalesced. The
    // label becomes part of the test name, so it may hold only letters, digits and underscores.
    struct DiskCase {
        const char* what;
        Step step;
        bool coalesce;
    };

    // Puts a store on a real temporary folder whose write steps can be made to fail. Members are
    // destroyed in reverse order, so the seams go before the objects they refer to, and the folder
    // goes last.
    class StoreOnFailingDisk : public ::testing::TestWithParam<DiskCase> {
    protected:
        // The store as a restarted game would read it from the disk.
        std::string Stored(std::string_view key)
        {
            // A second store on the same path sees only what reached the file, not the changes
            // held in memory by the store under test. Numbers are stored as text, so they can be
            // read back as strings too.
            CustomStore reread { "/CustomPrefs.save" };
            reread.Init(false);
            return reread.GetString(key, "<absent>");
        }
        // Reads the folder directly, since a failed write must also clean up the temporary file it
        // had begun.
        bool TemporariesLeft() const
        {
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
                if (entry.path().filename().string().find(".tmp.") != std::string::npos)
                    return true;
            }
            return false;
        }

        test::TempDir dir;
        DesktopFileSystem files { dir.String() };
        MemoryPreferences prefs;
        MemoryLog log;
        ScopedSeam<FileSystem> filesSeam { files };
        ScopedSeam<Preferences> prefsSeam { prefs };
        ScopedSeam<Log> logSeam { log };
    };

    TEST_P(StoreOnFailingDisk, KeepsTheLastWholeStoreAndWritesTheChangeOnceItCan)
    {
        files.SetCoalesceSync(GetParam().coalesce);
        CustomStore store { "/CustomPrefs.save" };
        store.Init(false);
        store.SetInt("CoinCount", 100);
        // Brings the starting value to the disk before faults begin; otherwise the later check for
        // "100" would have no whole store to find.
        files.FlushPending();
        ASSERT_TRUE(store.IsSaved());

        // Returning true makes the step fail. Matching the name as well limits the fault to this
        // store's file.
        files.faultHook = [&](Step step, const std::string& name) { return step == GetParam().step && name == "CustomPrefs.save"; };
        store.SetInt("CoinCount", 250);
        store.SetString("UserName", "Kim");
        EXPECT_FALSE(store.IsSaved()) << "a failed write is not a save";
        // A retry while the disk still fails must report failure and keep the change for later.
        EXPECT_FALSE(store.SaveUnsaved());
        EXPECT_EQ(store.GetInt("CoinCount", 0), 250) << "the game plays on with the change";
        EXPECT_EQ(Stored("CoinCount"), "100") << "the file still holds the whole store before it";
        EXPECT_EQ(Stored("UserName"), "<absent>");
        EXPECT_FALSE(TemporariesLeft());
        // Two changes and one explicit save ran into the fault by now, yet a single error line is
        // expected.
        int errors = 0;
        for (const auto& line : log.lines)
            errors += line.text.find("CustomPrefs.save could not be written") != std::string::npos;
        EXPECT_EQ(errors, 1) << "logged once, not once per change";

        files.faultHook = nullptr;
        EXPECT_TRUE(store.SaveUnsaved());
        EXPECT_TRUE(store.IsSaved());
        // With coalesced syncs the write may still be pending, so it has to be finished before the
        // file is read again.
        files.FlushAndWait();
        EXPECT_EQ(Stored("CoinCount"), "250");
        EXPECT_EQ(Stored("UserName"), "Kim");
    }

    // Each write step fails once without coalescing; the write and rename steps are repeated with
    // it. The lambda names each instance after its label.
    INSTANTIATE_TEST_SUITE_P(CustomStore, StoreOnFailingDisk,
        ::testing::Values(DiskCase { "NoFileLeft", Step::Create, false }, DiskCase { "DiskFull", Step::Write, false },
            DiskCase { "SyncFails", Step::Sync, false }, DiskCase { "RenameFails", Step::Rename, false },
            DiskCase { "DiskFullCoalesced", Step::Write, true }, DiskCase { "RenameFailsCoalesced", Step::Rename, true }),
        [](const auto& info) { return std::string(info.param.what); });

    // A store cut off by a power loss, with the version before it kept aside: when that version
    // cannot be moved back, it must not be deleted before the store is on file again.
    TEST(CustomStoreRestore, TheVersionBeforeSurvivesAFailingDisk)
    {
        struct Case {
            const char* what;
            bool replaceFails;
        };
        // In both cases the earlier version cannot be renamed back. They differ in whether the
        // store can then be written anew under its own name.
        for (const Case& c : { Case { "rename fails, the store is written", false }, Case { "nothing can be written", true } }) {
            SCOPED_TRACE(c.what);
            MemoryFileSystem memory;
            test::FaultyFileSystem files { memory };
            MemoryPreferences prefs;
            MemoryLog log;
            ScopedSeam<FileSystem> filesSeam { files };
            ScopedSeam<Preferences> prefsSeam { prefs };
            ScopedSeam<Log> logSeam { log };
            // Not a readable stream, so loading has to turn to the ".prev" file.
            memory.files["CustomPrefs.save"] = "cut off";
            memory.files["CustomPrefs.save.prev"] = NrbfCodec::EncodeSaveData(R"({"CoinCount":"77"})");
            files.fails = [&](test::FileOp op, const std::string& name) {
                if (op == test::FileOp::Rename)
                    return name == "CustomPrefs.save.prev";
                return c.replaceFails && op == test::FileOp::Replace;
            };

            CustomStore store { "/CustomPrefs.save" };
            store.Init(false);
            EXPECT_EQ(store.GetInt("CoinCount", 0), 77);
            // The value is available in memory either way, but it counts as saved only once it has
            // been written to the store's own file.
            EXPECT_EQ(store.IsSaved(), !c.replaceFails);

            files.fails = nullptr;
            CustomStore reread { "/CustomPrefs.save" };
            reread.Init(false);
            // In the first case the coins come from the rewritten store. In the second nothing was
            // written, so they can only come from the ".prev" file, which must still exist.
            EXPECT_EQ(reread.GetInt("CoinCount", 0), 77) << "a restart still finds the coins";
        }
    }

}
}
