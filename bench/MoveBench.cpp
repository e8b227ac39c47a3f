// One whole move of the real board, headless: press, link, release, then frames of 1/60 s until
// the board has settled (slides, merge step, refill, landing). Once with the record in memory,
// once with the player record writing its three store files, and the bot's pace through the
// touch router.
#include "HeadlessMove.h"
#include "StoredRecord.h"

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "net/LmWWW.h"
#include "data/LoginData.h"
#include "data/StoreJournal.h"
#include "engine/Stage.h"
#include "net/NetworkHelper.h"
#include "online/UserDataSync.h"
#include "platform/Clock.h"
#include "platform/DesktopFileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "puzzle/Block.h"
#include "puzzle/BoardLayout.h"
#include "puzzle/BoardSave.h"
#include "puzzle/MemoryPuzzleRecord.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace chainly {

namespace {

    using bench::FRAME;
    using bench::MoveBoard;
    using Scene = bench::HeadlessMove;

    struct Folder {
        Folder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "chainly-bench-XXXXXX").string();
            if (char* made = ::mkdtemp(pattern.data()))
                path = made;
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };

    // Restores the board (not timed), then plays the chain 0-1-2 and steps frames until it settles.
    void RunMoves(benchmark::State& state, PuzzleRecord& record, MoveReports& reports, DesktopFileSystem* files, StoreJournal* journal = nullptr)
    {
        SeededRandom random(1);
        ManualClock clock;
        MemoryLog log;
        ScopedSeam<Random> randomSeam(random);
        ScopedSeam<Clock> clockSeam(clock);
        ScopedSeam<Log> logSeam(log);
        Scene scene(record, reports);
        const nlohmann::json board = nlohmann::json::parse(BoardSave::Print(MoveBoard()));
        long frames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            record.SetPuzzleData(board);
            scene.puzzle.SetInitData();
            scene.stage.Frame(FRAME);
            if (journal)
                journal->Commit();
            state.ResumeTiming();

            scene.Play();
            do {
                scene.stage.Frame(FRAME);
                if (journal)
                    journal->Commit();
                if (files)
                    files->FlushPending();
                ++frames;
            } while (!scene.Settled());
        }
        state.counters["frames/move"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
        state.SetItemsProcessed(state.iterations());
    }

    void BM_WholeMoveInMemory(benchmark::State& state)
    {
        MemoryPuzzleRecord record;
        RunMoves(state, record, record, nullptr);
    }
    BENCHMARK(BM_WholeMoveInMemory)->Unit(benchmark::kMicrosecond);

    // The stores as the desktop game runs them: a frame's changes written together at its end
    // (through the journal when several stores changed), atomic replaces, fsyncs coalesced once a
    // frame. Argument 1 runs the fsyncs on the worker thread, as the desktop does.
    void BM_WholeMoveWithStoreWrites(benchmark::State& state)
    {
        Folder folder;
        DesktopFileSystem files(folder.path);
        files.SetCoalesceSync(true);
        files.SetFlushOnWorker(state.range(0) == 1);
        MemoryPreferences prefs;
        prefs.SetInt("IsFirstGame", 0);
        ScopedSeam<FileSystem> filesSeam(files);
        ScopedSeam<Preferences> prefsSeam(prefs);
        bench::StoredRecord stored;
        GameData& data = stored.data;
        UserDataSync& sync = stored.sync;
        for (CustomStore* store : { &stored.customPrefs, &stored.numberPrefs, &stored.puzzlePrefs })
            store->SetWriteBehind(true);
        StoreJournal journal({ &stored.customPrefs, &stored.numberPrefs, &stored.puzzlePrefs });
        auto start = files.stats();
        RunMoves(state, data, sync, &files, &journal);
        files.FlushAndWait();
        double moves = static_cast<double>(state.iterations());
        state.counters["replaces/move"] = static_cast<double>(files.stats().replaces - start.replaces) / moves;
        state.counters["fileSyncs/move"] = static_cast<double>(files.stats().fileSyncs - start.fileSyncs) / moves;
    }
    BENCHMARK(BM_WholeMoveWithStoreWrites)->ArgName("worker")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

    // The bot playing the real game headless: chain search, touches, animation frames, refill.
    void BM_BotMoves(benchmark::State& state)
    {
        SeededRandom random(1);
        ManualClock clock;
        MemoryLog log;
        ScopedSeam<Random> randomSeam(random);
        ScopedSeam<Clock> clockSeam(clock);
        ScopedSeam<Log> logSeam(log);
        MemoryPuzzleRecord record;
        auto scene = std::make_unique<Scene>(record, record);
        auto bot = std::make_unique<PuzzleBot>(scene->stage, scene->puzzle);
        scene->puzzle.InitBlocks(1, 0, false);
        for (auto _ : state) {
            if (!bot->IsActive()) {
                // A finished game (rare with the strong bot) starts again.
                scene->puzzle.InitBlocks(1, 0, false);
                bot->Start(1 << 30);
            }
            int before = scene->puzzle.MovesDone();
            while (scene->puzzle.MovesDone() == before && bot->IsActive())
                scene->stage.Frame(FRAME);
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["bestPower"] = scene->puzzle.bestPower;
    }
    BENCHMARK(BM_BotMoves)->Unit(benchmark::kMicrosecond);

}

}
