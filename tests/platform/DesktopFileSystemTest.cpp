#include "platform/DesktopFileSystem.h"

#include "data/CustomStore.h"
#include "data/NrbfCodec.h"
#include "data/StoreJson.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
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

// Flush on the worker. Collection happens only in FlushPending, so until the next one a handed-over
// pass counts as running, whether or not the thread has finished it: the steps below are exact.
TEST_F(DesktopFileSystemTest, WriteDuringARunningPassKeepsThePreviousUntilThePassIsCollected)
{
    DesktopFileSystem files(folder);
    files.SetCoalesceSync(true);
    files.SetFlushOnWorker(true);
    ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v1"));
    files.FlushAndWait();
    const long synced = files.stats().fileSyncs;
    ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v2"));
    files.FlushPending(); // v2 goes to the worker

    // v2 may not be on the disk yet: v1 must stay the fallback, and v2 must not be lost.
    ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v3"));
    ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v4"));
    EXPECT_EQ(files.ReadFile("CustomPrefs.save"), std::optional<std::string>("v4"));
    EXPECT_EQ(files.ReadFile("CustomPrefs.save.prev"), std::optional<std::string>("v1"));

    // The frame that collects the pass: v2 is durable and takes the fallback's place, v4 is handed over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (files.stats().fileSyncs == synced && std::chrono::steady_clock::now() < deadline) {
        files.FlushPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(files.stats().fileSyncs, synced + 1);
    EXPECT_EQ(files.ReadFile("CustomPrefs.save.prev"), std::optional<std::string>("v2"));
    EXPECT_EQ(files.ReadFile("CustomPrefs.save"), std::optional<std::string>("v4"));

    files.FlushAndWait();
    EXPECT_EQ(files.stats().fileSyncs, synced + 2);
    EXPECT_EQ(Names(), std::vector<std::string> { "CustomPrefs.save" });
    EXPECT_EQ(files.ReadFile("CustomPrefs.save"), std::optional<std::string>("v4"));
}

TEST_F(DesktopFileSystemTest, FramesFlushTheSameOnTheWorkerOrInline)
{
    for (bool onWorker : { false, true }) {
        SCOPED_TRACE(onWorker ? "on the worker" : "inline");
        fs::remove_all(folder);
        {
            DesktopFileSystem files(folder);
            files.SetCoalesceSync(true);
            files.SetFlushOnWorker(onWorker);
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v" + std::to_string(i)));
            ASSERT_TRUE(files.WriteFileAtomic("CustomPuzzlePrefs.save", "board"));
            files.FlushPending();
            ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v5")); // while the pass may run
            files.FlushAndWait();
            EXPECT_EQ(files.stats().fileSyncs, 3);
            EXPECT_EQ(files.stats().folderSyncs, 2);
            EXPECT_EQ(Names(), (std::vector<std::string> { "CustomPrefs.save", "CustomPuzzlePrefs.save" }));

            // A clean exit without a last flush loses nothing either.
            ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v6"));
            files.FlushPending();
            ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v7"));
        }
        EXPECT_EQ(Names(), (std::vector<std::string> { "CustomPrefs.save", "CustomPuzzlePrefs.save" }));
        EXPECT_EQ(DesktopFileSystem(folder).ReadFile("CustomPrefs.save"), std::optional<std::string>("v7"));
    }
}

TEST_F(DesktopFileSystemTest, RemoveOrRenameDuringARunningPassLeavesNoStrayFiles)
{
    struct Case {
        const char* label;
        std::function<void(DesktopFileSystem&)> act;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { "remove", [](DesktopFileSystem& f) { EXPECT_TRUE(f.Remove("CustomPrefs.save")); }, {} },
        { "rename", [](DesktopFileSystem& f) { EXPECT_TRUE(f.Rename("CustomPrefs.save", "CustomPrefs.save.damaged")); },
            { "CustomPrefs.save.damaged" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(folder);
        DesktopFileSystem files(folder);
        files.SetCoalesceSync(true);
        files.SetFlushOnWorker(true);
        ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v1"));
        files.FlushAndWait();
        ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v2"));
        files.FlushPending();
        ASSERT_TRUE(files.WriteFileAtomic("CustomPrefs.save", "v3")); // v2 is held for the running pass
        c.act(files);
        files.FlushAndWait();
        EXPECT_EQ(Names(), c.names);
        if (!c.names.empty()) {
            EXPECT_EQ(files.ReadFile(c.names.front()), std::optional<std::string>("v3"));
        }
    }
}

namespace {

    // Version `v` of a store as the game writes it; the size changes with the version, so a file
    // cut short or mixed from two versions matches none.
    std::string StoreVersion(std::int64_t v)
    {
        StoreEntries entries;
        entries.emplace("Version", std::to_string(v));
        entries.emplace("Pad", std::string(20000 + static_cast<std::size_t>(v % 7) * 6000, static_cast<char>('a' + v % 26)));
        return NrbfCodec::EncodeSaveData(StoreJson::Print(entries));
    }

    // The version whose bytes these are exactly, or -1.
    std::int64_t VersionOf(const std::optional<std::string>& bytes)
    {
        if (!bytes)
            return -1;
        std::optional<std::string> text = NrbfCodec::DecodeSaveData(*bytes);
        std::optional<StoreEntries> entries = text ? StoreJson::Parse(*text) : std::nullopt;
        if (!entries || entries->count("Version") == 0)
            return -1;
        std::int64_t v = std::stoll(entries->at("Version"));
        return StoreVersion(v) == *bytes ? v : -1;
    }

    // What the writer tells the test: a version it is waiting on, then that version once on the disk.
    struct WriterReport {
        char kind; // 'w' waiting, 'd' durable
        std::int64_t version;
    };

}

TEST_F(DesktopFileSystemTest, KilledDuringWorkerFlushesLeavesWholeVersionsNoOlderThanTheLastDurable)
{
    // A child plays frames: every store is written twice a frame and handed to the worker, and now
    // and then it waits for the disk and says so. Whenever it is killed, every store must hold one
    // whole version, and the fallback a power loss would use must be whole and no older than the
    // last version the child saw on the disk.
    const char* stores[] = { "CustomPrefs.save", "CustomNumberPrefs.save", "CustomPuzzlePrefs.save" };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(folder);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            ::alarm(30); // never outlives a parent that failed to kill it
            auto report = [&](char kind, std::int64_t version) {
                WriterReport r {};
                r.kind = kind;
                r.version = version;
                (void)!::write(pipeFds[1], &r, sizeof r);
            };
            DesktopFileSystem files(folder);
            files.SetCoalesceSync(true);
            files.SetFlushOnWorker(true);
            for (const char* store : stores)
                files.WriteFileAtomic(store, StoreVersion(0));
            files.FlushAndWait();
            report('d', 0);
            for (std::int64_t frame = 1; frame < 3000; ++frame) {
                for (std::int64_t v : { 2 * frame - 1, 2 * frame }) {
                    for (const char* store : stores)
                        files.WriteFileAtomic(store, StoreVersion(v));
                }
                files.FlushPending();
                if (frame % 16 == 0) {
                    report('w', 2 * frame);
                    files.FlushAndWait();
                    report('d', 2 * frame);
                }
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        WriterReport first {};
        ASSERT_EQ(::read(pipeFds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        ::usleep(static_cast<useconds_t>(2000 + round * 7000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::int64_t durable = first.version, waitedOn = first.version;
        for (WriterReport r {}; ::read(pipeFds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);)
            (r.kind == 'd' ? durable : waitedOn) = r.version;
        ::close(pipeFds[0]);

        DesktopFileSystem files(folder); // clears what the killed writer left half done
        for (const char* store : stores) {
            SCOPED_TRACE(store);
            const std::string prevName = std::string(store) + ".prev";
            std::int64_t current = VersionOf(files.ReadFile(store));
            ASSERT_GE(current, durable) << "torn, empty or older than the last durable version";
            if (files.Exists(prevName)) {
                std::int64_t prev = VersionOf(files.ReadFile(prevName));
                EXPECT_GE(prev, durable) << "the fallback is torn or older than the last durable version";
                EXPECT_LE(prev, current);
            } else {
                // No fallback: the current version must be one that may be on the disk.
                EXPECT_TRUE(current == durable || current == waitedOn) << current;
            }
        }
        for (const std::string& name : Names())
            EXPECT_TRUE(name.ends_with(".save") || name.ends_with(".save.prev")) << name;

        // A power loss now, at worst: every store with a fallback comes back empty (without one it
        // was on the disk, as checked above); the loader restores the fallback.
        MemoryPreferences prefs;
        prefs.SetInt("IsFirstGame", 0);
        ScopedSeam<Preferences> prefsSeam(prefs);
        ScopedSeam<FileSystem> filesSeam(files);
        for (const char* store : stores) {
            SCOPED_TRACE(store);
            if (!files.Exists(std::string(store) + ".prev"))
                continue;
            fs::resize_file(fs::path(folder) / store, 0);
            CustomStore restored(std::string("/") + store);
            restored.Init();
            EXPECT_GE(restored.GetLong("Version", -1), durable);
        }
    }
}

}
