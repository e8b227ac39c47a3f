// The longest frames of whole moves with the player record on the disk while another process
// keeps the same disk busy with large fsynced writes: the frame's store flush inline (the frame
// waits for each fsync) against the flush on the worker thread. Frames are paced at 60 Hz, as
// the desktop loop runs them; the figures are the work of a frame, not the wait for the next.
// The folder is $CHAINLY_BENCH_DIR, else "./frame-load-bench": put it on the disk to measure.
#include "HeadlessMove.h"
#include "StoredRecord.h"

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "net/LmWWW.h"
#include "data/LoginData.h"
#include "net/NetworkHelper.h"
#include "online/UserDataSync.h"
#include "platform/Clock.h"
#include "platform/DesktopFileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace chainly {

namespace {

    namespace fs = std::filesystem;
    using Ms = std::chrono::duration<double, std::milli>;

    std::string BenchFolder()
    {
        const char* dir = std::getenv("CHAINLY_BENCH_DIR");
        return dir && *dir ? std::string(dir) : (fs::current_path() / "frame-load-bench").string();
    }

    // A child process that rewrites large files and fsyncs each, until it is killed or its
    // time is up.
    class DiskHammer {
    public:
        DiskHammer(const std::string& folder, int seconds)
        {
            fs::create_directories(folder);
            std::vector<char> chunk(1 << 20, 'h');
            m_pid = ::fork();
            if (m_pid != 0)
                return;
            ::alarm(static_cast<unsigned>(seconds));
            for (long round = 0;; ++round) {
                std::string path = folder + "/hammer-" + std::to_string(round % 4);
                int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd < 0)
                    ::_exit(1);
                for (int mb = 0; mb < 32; ++mb)
                    (void)!::write(fd, chunk.data(), chunk.size());
                ::fsync(fd);
                ::close(fd);
            }
        }
        ~DiskHammer()
        {
            if (m_pid <= 0)
                return;
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        bool Running() const { return m_pid > 0; }

    private:
        pid_t m_pid { -1 };
    };

    void BM_MoveFramesUnderDiskLoad(benchmark::State& state)
    {
        const bool onWorker = state.range(0) != 0;
        const std::string root = BenchFolder();
        fs::remove_all(root);
        {
            DesktopFileSystem files(root + "/data");
            files.SetCoalesceSync(true);
            files.SetFlushOnWorker(onWorker);
            SeededRandom random(1);
            ManualClock clock;
            MemoryLog log;
            MemoryPreferences prefs;
            prefs.SetInt("IsFirstGame", 0);
            ScopedSeam<Random> randomSeam(random);
            ScopedSeam<Clock> clockSeam(clock);
            ScopedSeam<Log> logSeam(log);
            ScopedSeam<FileSystem> filesSeam(files);
            ScopedSeam<Preferences> prefsSeam(prefs);
            bench::StoredRecord stored;
            GameData& data = stored.data;
            UserDataSync& sync = stored.sync;
            bench::HeadlessMove scene(data, sync);
            const nlohmann::json board = nlohmann::json::parse(BoardSave::Print(bench::MoveBoard()));
            files.FlushAndWait();

            DiskHammer hammer(root + "/hammer", 120);
            if (!hammer.Running()) {
                state.SkipWithError("no hammer process");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the disk queue fills

            std::vector<double> frames;
            auto nextFrame = std::chrono::steady_clock::now();
            auto frame = [&] {
                nextFrame += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(nextFrame);
                auto start = std::chrono::steady_clock::now();
                scene.stage.Frame(bench::FRAME);
                files.FlushPending();
                frames.push_back(Ms(std::chrono::steady_clock::now() - start).count());
                nextFrame = std::max(nextFrame, std::chrono::steady_clock::now());
            };
            for (auto _ : state) {
                data.SetPuzzleData(board);
                scene.puzzle.SetInitData();
                frame();
                scene.Play();
                do
                    frame();
                while (!scene.Settled());
                stored.network.reports.clear();
            }
            files.FlushAndWait();

            std::sort(frames.begin(), frames.end());
            state.counters["frames"] = static_cast<double>(frames.size());
            state.counters["p50_ms"] = frames[frames.size() / 2];
            state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
            state.counters["max_ms"] = frames.back();
            state.counters["fileSyncs"] = static_cast<double>(files.stats().fileSyncs);
        }
        fs::remove_all(root);
    }
    BENCHMARK(BM_MoveFramesUnderDiskLoad)->ArgName("worker")->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}

}
