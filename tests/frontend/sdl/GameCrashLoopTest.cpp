#if defined(CHAINLY_GAME_BIN)

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/PlayerDataBoot.h"
#include "data/SaveWitness.h"
#include "platform/DesktopFileSystem.h"
#include "platform/DesktopPreferences.h"
#include "platform/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace chainly {

namespace {

    namespace fs = std::filesystem;
    using SteadyClock = std::chrono::steady_clock;

    // One run of the real game binary, its standard output and error appended to a log file.
    // Killed by its PID when the object goes, whatever the test did.
    class GameProcess {
    public:
        bool Start(const std::vector<std::string>& args, const std::string& logPath)
        {
            std::vector<std::string> env;
            for (char** e = environ; *e; ++e) {
                std::string_view entry(*e);
                if (!entry.starts_with("SDL_VIDEODRIVER=") && !entry.starts_with("SDL_AUDIODRIVER="))
                    env.emplace_back(entry);
            }
            env.emplace_back("SDL_VIDEODRIVER=dummy");
            env.emplace_back("SDL_AUDIODRIVER=dummy");
            std::vector<char*> argv, envp;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            for (std::string& e : env)
                envp.push_back(e.data());
            envp.push_back(nullptr);

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
            const bool ok = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
            posix_spawn_file_actions_destroy(&actions);
            if (!ok)
                m_pid = -1;
            return ok;
        }

        // True while the process runs (it may also have ended on its own: a crash counts as a fault).
        bool Running()
        {
            if (m_pid <= 0)
                return false;
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = status;
                m_pid = -1;
                return false;
            }
            return true;
        }
        std::optional<int> EndStatus() const { return m_status; }

        void Kill()
        {
            if (m_pid <= 0)
                return;
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        ~GameProcess() { Kill(); }

    private:
        pid_t m_pid { -1 };
        std::optional<int> m_status;
    };

    // The complete lines of a witness file; a kill may cut its last line short.
    std::vector<nlohmann::json> WitnessLines(const fs::path& path)
    {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream stream(text);
        std::string line;
        std::size_t consumed = 0;
        while (std::getline(stream, line)) {
            consumed += line.size() + 1;
            if (consumed > text.size())
                break; // no line break after it: cut short
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    // What a start of the game reads from the folder: its own boot over its own seams.
    struct ReadBack {
        nlohmann::json facts;
        std::vector<std::string> errors;
    };
    ReadBack Load(const fs::path& folder)
    {
        ReadBack result;
        MemoryLog log;
        {
            ScopedSeam<Log> logSeam { log };
            DesktopFileSystem files(folder.string());
            ScopedSeam<FileSystem> filesSeam { files };
            DesktopPreferences prefs(files);
            ScopedSeam<Preferences> prefsSeam { prefs };
            AppStores stores;
            GameData data { stores.customPrefs, stores.customNumberPrefs, stores.customPuzzlePrefs };
            PlayerDataBoot::Run(data);
            result.facts = SaveWitness::Facts(data);
        }
        for (const MemoryLog::Line& line : log.lines) {
            if (line.level == LogLevel::Error)
                result.errors.push_back(line.text);
        }
        return result;
    }

    std::vector<std::string> FilesEndingIn(const fs::path& folder, std::string_view marker)
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name.find(marker) != std::string::npos)
                found.push_back(name);
        }
        return found;
    }

    std::uint64_t ChooseSeed()
    {
        if (const char* given = std::getenv("CHAINLY_CRASH_SEED"); given && *given)
            return std::strtoull(given, nullptr, 10);
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }

    bool CoinsAddUp(const nlohmann::json& facts)
    {
        return facts["coinCount"].get<int>() == facts["getCoin"].get<int>() - facts["useCoin"].get<int>();
    }

}

// The game plays by itself and is killed with SIGKILL at random moments, again and again, each
// start on the files the last one left. After every kill the folder must load without a damaged
// store, and hold exactly the last save the game acknowledged, or the one it had begun after it:
// never a mix of two saves (a move's coins without its board, which a replay would pay again),
// never less.
TEST(GameCrashLoopTest, EveryKillLeavesTheLastAcknowledgedSave)
{
    const std::uint64_t seed = ChooseSeed();
    std::printf("crash loop seed %llu (repeat with CHAINLY_CRASH_SEED=%llu)\n", static_cast<unsigned long long>(seed),
        static_cast<unsigned long long>(seed));
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 random(seed);

    test::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const fs::path data = dir.Path() / "data";
    const std::string logPath = (dir.Path() / "game.log").string();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", game log " + logPath);

    // A first start shows the day's bonus over the board, which the bot does not take: a script
    // takes it and quits, so the bot has the board to itself from then on.
    const fs::path bonusScript = dir.Path() / "take-bonus.txt";
    std::ofstream(bonusScript) << "wait 1.0\ndown 218 978\nup 218 978\nwait 0.8\ndown 360 828\nup 360 828\nwait 0.8\nkey back\nwait 0.5\nquit\n";
    {
        GameProcess setup;
        ASSERT_TRUE(setup.Start({ CHAINLY_GAME_BIN, "--data-dir", data.string(), "--seed", std::to_string(seed), "--offline", "--script",
                                    bonusScript.string() },
            logPath));
        const auto until = SteadyClock::now() + std::chrono::seconds(60);
        while (setup.Running() && SteadyClock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(setup.EndStatus().value_or(-1), 0) << "the first start did not end by itself";
    }

    constexpr int KILLS { 30 };
    // About 30 s alone; a machine busy with the rest of the suite starts the game slower.
    const auto deadline = SteadyClock::now() + std::chrono::seconds(90);
    nlohmann::json expected; // the state the last read-back found: a run that saved nothing leaves it
    int kills = 0, savedRuns = 0, midSave = 0, duringBoot = 0;
    int lastCoinsGained = 0;
    double lastBest = 0;

    for (; kills < KILLS && SteadyClock::now() < deadline; ++kills) {
        const fs::path witness = dir.Path() / ("witness-" + std::to_string(kills) + ".jsonl");
        GameProcess game;
        ASSERT_TRUE(game.Start({ CHAINLY_GAME_BIN, "--data-dir", data.string(), "--seed", std::to_string(seed + kills), "--offline",
                                   "--autoplay", "1000000", "--save-witness", witness.string() },
            logPath));

        // Most kills land while the bot plays: after the first save, within a few dozen moves. One in
        // five lands at any moment of the start, where a save cut off before is finished.
        const bool inBoot = random() % 5 == 0;
        if (!inBoot) {
            const auto waitUntil = std::min(deadline, SteadyClock::now() + std::chrono::seconds(10));
            while (SteadyClock::now() < waitUntil && game.Running() && WitnessLines(witness).empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::uniform_int_distribution<int> delay(0, inBoot ? 700 : 500);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        ASSERT_TRUE(game.Running()) << "the game ended by itself, status " << game.EndStatus().value_or(-1);
        game.Kill();

        const std::vector<nlohmann::json> lines = WitnessLines(witness);
        const nlohmann::json* saved = nullptr;
        const nlohmann::json* begun = nullptr;
        for (const nlohmann::json& line : lines) {
            ASSERT_NE(line["event"], "failed") << line.dump();
            EXPECT_TRUE(CoinsAddUp(line)) << line.dump();
            if (line["event"] == "saved")
                saved = &line;
            else
                begun = &line;
        }
        if (begun && saved && (*begun)["seq"] == (*saved)["seq"])
            begun = nullptr;
        if (saved)
            ++savedRuns;
        if (begun)
            ++midSave;
        if (lines.empty())
            ++duringBoot;

        EXPECT_TRUE(FilesEndingIn(data, ".damaged").empty()) << "kill " << kills;
        ReadBack back = Load(data);
        for (const std::string& error : back.errors)
            ADD_FAILURE() << "kill " << kills << ": loading logged " << error;
        EXPECT_TRUE(FilesEndingIn(data, ".damaged").empty()) << "kill " << kills;
        EXPECT_TRUE(FilesEndingIn(data, ".tmp.").empty()) << "kill " << kills << ": a start leaves temporaries";

        const nlohmann::json& stores = back.facts["stores"];
        const nlohmann::json* acknowledged = saved ? &(*saved)["stores"] : (expected.is_null() ? nullptr : &expected["stores"]);
        const bool matchesAcknowledged = acknowledged && stores == *acknowledged;
        const bool matchesBegun = begun && stores == (*begun)["stores"];
        if (acknowledged || begun) {
            EXPECT_TRUE(matchesAcknowledged || matchesBegun)
                << "kill " << kills << " read back " << back.facts.dump() << "\n last saved " << (saved ? saved->dump() : expected.dump())
                << "\n begun " << (begun ? begun->dump() : "none");
        }
        EXPECT_TRUE(CoinsAddUp(back.facts)) << back.facts.dump();
        // What only ever grows never goes back.
        const int coinsGained = back.facts["getCoin"].get<int>();
        const double best = back.facts["bestScoreRecord"].get<double>();
        EXPECT_GE(coinsGained, lastCoinsGained) << "kill " << kills << ": coins were lost";
        EXPECT_GE(best, lastBest) << "kill " << kills << ": the best score was lost";
        lastCoinsGained = coinsGained;
        lastBest = best;
        expected = back.facts;
        if (::testing::Test::HasFailure())
            break;
    }

    std::printf("%d kills: %d after a save, %d in the middle of one, %d before the first; best score %.0f, coins gained %d\n", kills,
        savedRuns, midSave, duringBoot, lastBest, lastCoinsGained);
    EXPECT_EQ(kills, KILLS) << "the machine was too slow for all the kills in the time";
    // The check is only worth something if the game got on between the kills.
    EXPECT_GT(lastBest, 0);
    EXPECT_GE(savedRuns, kills / 2);
}

}

#endif
