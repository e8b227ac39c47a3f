// What a store write costs on the disk: the atomic replace with fsync against a plain overwrite
// of the same bytes, and the frame-coalesced fsync that a move's many Set… calls share.
#include "StoredRecord.h"

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "net/LmWWW.h"
#include "data/LoginData.h"
#include "data/NrbfCodec.h"
#include "data/StoreJson.h"
#include "net/NetworkHelper.h"
#include "online/UserDataSync.h"
#include "platform/Clock.h"
#include "platform/DesktopFileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace chainly {

namespace {

    namespace fs = std::filesystem;

    // A player's CustomPrefs after some weeks of play.
    StoreEntries PlayerRecord()
    {
        // The table is static and holds views of string literals, so it is set up once; the loop
        // below copies each pair into strings that the returned entries own.
        static const std::pair<std::string_view, std::string_view> keys[] = {
            { "IsDoneTutorial", "1" },
            { "DragCount", "37" },
            { "TotalDragCount", "18342" },
            { "IsBgmOn", "1" },
            { "IsFxOn", "1" },
            { "IsVibrationOn", "0" },
            { "isNotificationOn", "1" },
            { "DailyBonusTime", "378432000" },
            { "DailyBonusCount", "4" },
            { "CoinCount", "12840" },
            { "GetCoin", "55210" },
            { "UseCoin", "42370" },
            { "MissionData", "[12,3,0,1,250,0,7,2]" },
            { "MissionComplete", "[1,1,0,0,1,0,0,0]" },
            { "MissionGoal", "[1,0,0]" },
            { "BestPowerRecord", "41" },
            { "CurrentBestPower", "33" },
            { "seasonScore", "8612949134" },
            { "BestScoreRecord", "2.19902325555E+12" },
            { "CurrentScore", "17184063488" },
            { "PreCurrentScore", "17179869184" },
            { "NextStartPower", "24" },
            { "PreNextStartPower", "24" },
            { "UserName", "Marigold" },
            { "UserAvatarIndex", "7" },
            { "IsReviewed", "0" },
        };
        StoreEntries e;
        for (const auto& [key, value] : keys)
            e.emplace(std::string(key), std::string(value));
        return e;
    }

    // Benchmarks write on the real disk (fsync on tmpfs proves nothing); CHAINLY_BENCH_DIR moves it.
    std::string BenchFolder()
    {
        const char* dir = std::getenv("CHAINLY_BENCH_DIR");
        // An unset variable and an empty one both fall back to a folder under the working
        // directory.
        return dir && *dir ? std::string(dir) : (fs::current_path() / "store-bench").string();
    }

    // Owns the benchmark folder for one run. The whole tree at the path is deleted on entry and on
    // exit, so CHAINLY_BENCH_DIR must name a folder that holds nothing else.
    struct Folder {
        Folder()
            : path(BenchFolder())
        {
            // Clears what an interrupted run left behind, so each benchmark starts without old
            // store files.
            fs::remove_all(path);
        }
        ~Folder() { fs::remove_all(path); }
        std::string path;
    };

    // Without truncation a shorter text would leave the tail of the old one in the file. The
    // benchmark passes the same bytes every time, so the length never changes.
    void PlainWrite(const std::string& path, const std::string& bytes)
    {
        // The old way: overwrite from the first byte, no truncation, no fsync.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        (void)!::pwrite(fd, bytes.data(), bytes.size(), 0);
        ::close(fd);
    }

    // The baseline for the atomic writes below. The record is encoded once before the loop, so
    // only open, write and close are timed.
    void BM_StorePlainWrite(benchmark::State& state)
    {
        Folder folder;
        DesktopFileSystem files(folder.path);
        std::string bytes = NrbfCodec::EncodeSaveData(StoreJson::Print(PlayerRecord()));
        std::string path = folder.path + "/CustomPrefs.save";
        for (auto _ : state)
            PlainWrite(path, bytes);
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
    BENCHMARK(BM_StorePlainWrite)->UseRealTime();

    // Times the replace with its fsync put off: syncs are coalesced, and nothing in the loop
    // flushes them.
    void BM_StoreAtomicWriteNoSync(benchmark::State& state)
    {
        Folder folder;
        DesktopFileSystem files(folder.path);
        files.SetCoalesceSync(true);
        std::string bytes = NrbfCodec::EncodeSaveData(StoreJson::Print(PlayerRecord()));
        for (auto _ : state)
            files.WriteFileAtomic("CustomPrefs.save", bytes);
        // Runs after the timed loop, so the fsync that is still owed stays out of the figure.
        files.FlushPending();
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
    BENCHMARK(BM_StoreAtomicWriteNoSync)->UseRealTime();

    // Coalescing is not switched on here, so the cost of syncing falls inside each timed write.
    void BM_StoreAtomicWriteFsync(benchmark::State& state)
    {
        Folder folder;
        DesktopFileSystem files(folder.path);
        std::string bytes = NrbfCodec::EncodeSaveData(StoreJson::Print(PlayerRecord()));
        for (auto _ : state)
            files.WriteFileAtomic("CustomPrefs.save", bytes);
        state.counters["bytes"] = static_cast<double>(bytes.size());
        // Adds file and folder syncs. No starting value is subtracted, because this file system
        // object has done nothing but the loop's writes.
        state.counters["fsyncs/write"] = static_cast<double>(files.stats().fileSyncs + files.stats().folderSyncs) / static_cast<double>(state.iterations());
    }
    BENCHMARK(BM_StoreAtomicWriteFsync)->UseRealTime();

    // One Set… on the loaded player record: JSON print, stream encode and the file replace.
    void StoreSet(benchmark::State& state, bool coalesce, int setsPerFrame)
    {
        // Declared first and so destroyed last: the folder is removed only after the store and the
        // file system are gone.
        Folder folder;
        DesktopFileSystem files(folder.path);
        files.SetCoalesceSync(coalesce);
        MemoryPreferences prefs;
        prefs.SetInt("IsFirstGame", 0);
        MemoryLog log;
        // CustomStore is given only a path, so the services it works with come from these seams.
        // They have to be in place before Init and stay until the store is destroyed.
        ScopedSeam<FileSystem> filesSeam(files);
        ScopedSeam<Preferences> prefsSeam(prefs);
        ScopedSeam<Log> logSeam(log);
        CustomStore store("/CustomPrefs.save");
        store.Init();
        // Fills the store to a realistic size first, since each set prints and encodes the whole
        // record and not just the changed key.
        for (const auto& [key, value] : PlayerRecord())
            store.SetString(key, value);
        files.FlushPending();
        // Taken after the flush, so the writes that filled the store don't count in the per-set
        // figures.
        long replaces0 = files.stats().replaces, fileSyncs0 = files.stats().fileSyncs, folderSyncs0 = files.stats().folderSyncs;

        // Counts all sets and also supplies their values, so a key never gets the value it already
        // holds. With 8 sets a frame the two keys take four each; with 1, only TotalDragCount is
        // written.
        long sets = 0;
        for (auto _ : state) {
            // A move's writes: several keys, then the end of the frame.
            for (int i = 0; i < setsPerFrame; ++i)
                store.SetInt(i % 2 ? "DragCount" : "TotalDragCount", static_cast<int>(sets++));
            // Inside the timed loop, so a coalesced run pays here for the syncs its sets put off.
            files.FlushPending();
        }
        // Divides by sets and not by frames: one sync shared by 8 sets shows as 0.125.
        auto perSet = [&](long n) { return static_cast<double>(n) / static_cast<double>(sets); };
        state.counters["replaces/set"] = perSet(files.stats().replaces - replaces0);
        state.counters["fileSyncs/set"] = perSet(files.stats().fileSyncs - fileSyncs0);
        state.counters["folderSyncs/set"] = perSet(files.stats().folderSyncs - folderSyncs0);
        state.counters["sets/frame"] = setsPerFrame;
    }

    // The argument is the number of sets in a frame. With syncs not coalesced, a larger frame has
    // nothing to share.
    void BM_StoreSetSyncEach(benchmark::State& state) { StoreSet(state, false, static_cast<int>(state.range(0))); }
    // Comparing arguments 1 and 8 shows how the cost of a frame's flush spreads over more sets.
    void BM_StoreSetCoalesced(benchmark::State& state) { StoreSet(state, true, static_cast<int>(state.range(0))); }
    BENCHMARK(BM_StoreSetSyncEach)->Arg(1)->Arg(8)->UseRealTime();
    BENCHMARK(BM_StoreSetCoalesced)->Arg(1)->Arg(8)->UseRealTime();

    // The record writes of one finished move, in the order the move makes them: the undo
    // snapshot, the score, the records, combo coins, missions, a tier count, the board.
    void OneMove(GameData& d, int move, const nlohmann::json& board)
    {
        // The snapshot setters come first because they copy the score and next power as they stand
        // before the move; after SetCurrentScore the old score would be lost.
        d.SetPrePuzzleData(board);
        d.SetPreCurrentScore(d.CurrentScore());
        d.SetPreNextStartPower(d.NextStartPower());
        d.SetCurrentScore(d.CurrentScore() + 4096);
        d.SetSeasonScore(d.seasonScore() + 4096);
        // Reads the score back after the increase, so the record is offered the new total.
        d.SetBestScoreRecord(d.CurrentScore());
        // These two powers are constants, so from the second move on they write the value that is
        // already there.
        d.SetCurrentBestPower(34);
        d.SetBestPowerRecord(41);
        d.SetCoinCount(d.CoinCount() + 1);
        d.SetGetCoin(d.GetCoin() + 1);
        // The move number makes the array different each time, so the mission entry changes with
        // every move.
        d.SetMissionData(nlohmann::json::array({ move, 3, 0, 1, 250, 0, 7, 2 }));
        d.SetNumTypeCount(1, move);
        d.SetPuzzleData(board);
        d.SetDragCount(d.DragCount() + 1);
        d.SetTotalDragCount(d.TotalDragCount() + 1);
    }

    // Times the record writes of a move through GameData, followed by one flush as at the end of a
    // frame. The caller chooses whether each replace syncs on its own or the flush syncs for all
    // of them.
    void MoveWrites(benchmark::State& state, bool coalesce)
    {
        Folder folder;
        DesktopFileSystem files(folder.path);
        files.SetCoalesceSync(coalesce);
        MemoryPreferences prefs;
        prefs.SetInt("IsFirstGame", 0);
        MemoryLog log;
        ManualClock clock;
        ScopedSeam<FileSystem> filesSeam(files);
        ScopedSeam<Preferences> prefsSeam(prefs);
        ScopedSeam<Log> logSeam(log);
        ScopedSeam<Clock> clockSeam(clock);
        // Built after the seams, so its stores open on this folder and these preferences, and
        // destroyed before them.
        bench::StoredRecord stored;
        GameData& data = stored.data;
        CustomStore& customPrefs = stored.customPrefs;
        for (const auto& [key, value] : PlayerRecord())
            customPrefs.SetString(key, value);
        nlohmann::json board = nlohmann::json::array();
        // Gives powers 24 to 32 in a fixed pattern: cell 4 holds 24 + 28 % 9 = 25.
        for (int cell = 0; cell < 40; ++cell)
            board.push_back(24 + (cell * 7) % 9);
        files.FlushPending();
        // A copy of the counters after setup; the figures below are differences from it.
        auto start = files.stats();

        int moves = 0;
        for (auto _ : state) {
            // Incrementing before the call numbers the moves from 1 and leaves moves equal to the
            // iteration count, which perMove divides by.
            OneMove(data, ++moves, board);
            files.FlushPending(); // the frame ends
            // Emptied after every move, so the list can't grow with the number of iterations and
            // weigh on later ones.
            stored.network.reports.clear();
        }
        auto perMove = [&](long n) { return static_cast<double>(n) / moves; };
        state.counters["replaces/move"] = perMove(files.stats().replaces - start.replaces);
        state.counters["fileSyncs/move"] = perMove(files.stats().fileSyncs - start.fileSyncs);
        state.counters["folderSyncs/move"] = perMove(files.stats().folderSyncs - start.folderSyncs);
    }

    // Every store write of the move carries its own sync, which gives the upper figure to set
    // against the coalesced run.
    void BM_MoveWritesSyncEach(benchmark::State& state) { MoveWrites(state, false); }
    void BM_MoveWritesCoalesced(benchmark::State& state) { MoveWrites(state, true); }
    BENCHMARK(BM_MoveWritesSyncEach)->UseRealTime();
    BENCHMARK(BM_MoveWritesCoalesced)->UseRealTime();

}

}
