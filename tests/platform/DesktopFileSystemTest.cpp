#include "platform/DesktopFileSystem.h"

#include "data/NrbfCodec.h"
#include "platform/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace chainly {

namespace {

    namespace fs = std::filesystem;

    class DesktopFileSystemTest : public ::testing::Test {
    protected:
        void SetUp() override { ASSERT_FALSE(root.empty()); }

        std::vector<std::string> Names() const
        {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        }

        test::TempDir tempDir;
        fs::path root { tempDir.Path() };
        std::string folder { (root / "data" / "nested").string() };
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
    };

}

TEST_F(DesktopFileSystemTest, CreatesTheFolderAndReadsBackWhatItWrote)
{
    DesktopFileSystem files(folder);
    ASSERT_TRUE(files.IsUsable());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(files.Exists("/CustomPrefs.save"));
    EXPECT_FALSE(files.ReadFile("CustomPrefs.save"));

    std::string bytes("a\0b\xFF", 4);
    ASSERT_TRUE(files.WriteFileAtomic("/CustomPrefs.save", bytes));
    EXPECT_TRUE(files.Exists("CustomPrefs.save"));
    EXPECT_EQ(files.ReadFile("CustomPrefs.save"), std::optional<std::string>(bytes));
    ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", ""));
    EXPECT_EQ(files.ReadFile("CustomPrefs.save"), std::optional<std::string>(""));
    EXPECT_EQ(Names(), std::vector<std::string> { "CustomPrefs.save" });
}

TEST_F(DesktopFileSystemTest, RenameRemoveAndAppend)
{
    DesktopFileSystem files(folder);
    ASSERT_TRUE(files.WriteFileAtomic("a", "1"));
    ASSERT_TRUE(files.WriteFileAtomic("b", "2"));
    EXPECT_TRUE(files.Rename("a", "b"));
    EXPECT_EQ(files.ReadFile("b"), std::optional<std::string>("1"));
    EXPECT_FALSE(files.Rename("a", "c"));
    EXPECT_TRUE(files.Remove("b"));
    EXPECT_TRUE(files.Remove("b"));
    EXPECT_TRUE(files.AppendToFile("log", "x\n"));
    EXPECT_TRUE(files.AppendToFile("log", "y\n"));
    EXPECT_EQ(files.ReadFile("log"), std::optional<std::string>("x\ny\n"));
}

TEST_F(DesktopFileSystemTest, RefusesNamesThatLeaveTheFolder)
{
    DesktopFileSystem files(folder);
    for (const char* name : { "", "/", "..", "../escape", "sub/file", "/../x", "a\\b" }) {
        EXPECT_FALSE(files.WriteFileAtomic(name, "x")) << name;
        EXPECT_FALSE(files.ReadFile(name)) << name;
        EXPECT_FALSE(files.AppendToFile(name, "x")) << name;
    }
    EXPECT_FALSE(fs::exists(root / "data" / "escape"));
}

TEST_F(DesktopFileSystemTest, FailedWriteAtAnyStepLeavesTheOldFileAndNoTemporary)
{
    using Step = DesktopFileSystem::WriteStep;
    for (Step failing : { Step::Create, Step::Write, Step::Sync, Step::Rename }) {
        DesktopFileSystem files(folder);
        ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "old contents"));
        files.faultHook = [&](Step step, const std::string&) { return step == failing; };
        EXPECT_FALSE(files.WriteFileAtomic("CustomPrefs.save", "new contents that never land"));
        EXPECT_EQ(files.ReadFile("CustomPrefs.save"), std::optional<std::string>("old contents"));
        EXPECT_EQ(Names(), std::vector<std::string> { "CustomPrefs.save" });
        EXPECT_TRUE(log.Contains("File write failed"));
    }
}

TEST_F(DesktopFileSystemTest, KilledWriterLeavesOneWholeVersion)
{
    // A child rewrites the file as fast as it can; whenever it is killed, the file must hold one
    // complete version, never a mix or a cut.
    const std::string a = NrbfCodec::EncodeSaveData(std::string(50000, 'a'));
    const std::string b = NrbfCodec::EncodeSaveData(std::string(90000, 'b'));
    {
        DesktopFileSystem setup(folder);
    }
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            DesktopFileSystem files(folder);
            files.SetCoalesceSync(true);
            for (int i = 0; i < 20000; ++i) {
                files.WriteFileAtomic("CustomPrefs.save", i % 2 ? b : a);
                if (i == 10)
                    (void)!::write(ready[1], "r", 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(2000 + round * 3000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        DesktopFileSystem files(folder); // also clears the temporary file the killed writer left
        std::optional<std::string> bytes = files.ReadFile("CustomPrefs.save");
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(*bytes == a || *bytes == b) << "round " << round << ": " << bytes->size() << " bytes";
        // The version kept for a power loss is whole too.
        if (std::optional<std::string> prev = files.ReadFile("CustomPrefs.save.prev")) {
            EXPECT_TRUE(*prev == a || *prev == b) << "round " << round;
        }
        for (const std::string& name : Names())
            EXPECT_TRUE(name == "CustomPrefs.save" || name == "CustomPrefs.save.prev") << name;
    }
}

TEST_F(DesktopFileSystemTest, CoalescedWritesSyncOncePerFileAtTheFlush)
{
    DesktopFileSystem files(folder);
    files.SetCoalesceSync(true);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v" + std::to_string(i)));
    ASSERT_TRUE(files.WriteFileAtomic("CustomPuzzlePrefs.save", "board"));
    // Already in place for any reader, before the flush.
    EXPECT_EQ(files.ReadFile("CustomPrefs.save"), std::optional<std::string>("v4"));
    EXPECT_EQ(files.stats().replaces, 6);
    EXPECT_EQ(files.stats().fileSyncs, 0);

    files.FlushPending();
    EXPECT_EQ(files.stats().fileSyncs, 2);
    EXPECT_EQ(files.stats().folderSyncs, 1);
    files.FlushPending();
    EXPECT_EQ(files.stats().fileSyncs, 2);
    EXPECT_EQ(files.stats().folderSyncs, 1);
}

TEST_F(DesktopFileSystemTest, CoalescedWritesKeepTheLastFlushedVersionUntilTheFlush)
{
    DesktopFileSystem files(folder);
    files.SetCoalesceSync(true);
    ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v1")); // nothing to keep yet
    EXPECT_FALSE(files.Exists("CustomPrefs.save.prev"));
    files.FlushPending();

    ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v2"));
    ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v3"));
    EXPECT_EQ(files.ReadFile("CustomPrefs.save"), std::optional<std::string>("v3"));
    EXPECT_EQ(files.ReadFile("CustomPrefs.save.prev"), std::optional<std::string>("v1"));
    EXPECT_EQ(Names(), (std::vector<std::string> { "CustomPrefs.save", "CustomPrefs.save.prev" }));

    files.FlushPending();
    EXPECT_EQ(Names(), std::vector<std::string> { "CustomPrefs.save" });
    ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v4"));
    EXPECT_EQ(files.ReadFile("CustomPrefs.save.prev"), std::optional<std::string>("v3"));
}

TEST_F(DesktopFileSystemTest, UncoalescedWritesSyncFileAndFolderEveryTime)
{
    DesktopFileSystem files(folder);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v"));
    EXPECT_EQ(files.stats().fileSyncs, 3);
    EXPECT_EQ(files.stats().folderSyncs, 3);
    EXPECT_EQ(Names(), std::vector<std::string> { "CustomPrefs.save" });
}

TEST_F(DesktopFileSystemTest, StaleTemporariesAreRemovedAtStart)
{
    {
        DesktopFileSystem files(folder);
        files.WriteFileAtomic("CustomPrefs.save", "kept");
    }
    std::ofstream(folder + "/CustomPrefs.save.tmp.Ab12Cd") << "half";
    std::ofstream(folder + "/notes.tmp.txt") << "not ours";
    DesktopFileSystem files(folder);
    EXPECT_EQ(Names(), (std::vector<std::string> { "CustomPrefs.save", "notes.tmp.txt" }));
}

}
