// The whole app signing in at start against a real chainly-server process on 127.0.0.1.

#include "app/ChainlyApp.h"
#include "app/Services.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "flow/GameScene.h"
#include "flow/MainPanel.h"
#include "net/LocalServers.h"
#include "net/NetworkFrame.h"
#include "net/ServerAnswer.h"
#include "platform/Clock.h"
#include "platform/CurlHttp.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Reachability.h"
#include "support/TakeDailyBonus.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#if defined(CHAINLY_SERVER_BIN) && __has_include("server/ServerProcess.h")
#include "server/ServerProcess.h"

namespace chainly {
namespace {

    // gtest builds a new fixture for each test, so each test gets a server process and a data
    // folder of its own. Time, randomness, files and preferences are fakes, while requests go over
    // real HTTP to the loopback address.
    class ChainlyAppSignInTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // The port is known once the server runs, so the URL can only be put together after
            // Start. A failed ASSERT in SetUp keeps the test body from running.
            ASSERT_TRUE(server.Start({ "--data-dir", dir.String(), "--access-log", "off" }));
            services.network.ServerUrl = "http://127.0.0.1:" + std::to_string(server.Port());
        }
        // This runs before gtest destroys the fixture, so http and services still exist while the
        // requests are dropped.
        void TearDown() override { services.www.DropAll(); }

        bool Settle(HeadlessDriver* driver = nullptr)
        {
            // Nothing arrives by itself here: the first lambda is the condition, the second does
            // the work between checks. It pumps the transport, then hands results to the network
            // layer, then draws a frame if a driver was passed, so an app on that driver can react
            // to an answer within the same wait.
            return test::WaitFor([this] { return services.www.PendingCount() == 0; },
                [&] {
                    http.PumpWaiting(10);
                    NetworkFrame::Pump(services.www);
                    if (driver)
                        driver->Frames(1);
                },
                15000);
        }

        // A season gain reported for `account`, with its token (the one the client holds when none).
        void Score(const NetworkHelper::Account& account, std::optional<std::string> token, double gain)
        {
            if (token)
                services.network.SetSessionToken(*token);
            // The callback writes to this local by reference, so the wait below must finish before
            // status is read or the function returns.
            int status = 0;
            services.network.SetLeaderboardSeasonLateUpdate(account, gain, { 0, "P" + account.userId, "KR", gain, 9, 0 },
                [&](int s, std::optional<NetworkHelper::SeasonAnswer>) { status = s; });
            ASSERT_TRUE(Settle());
            ASSERT_EQ(status, NetworkHelper::RESULT_OK);
        }
        testing::RunResult Admin(std::vector<std::string> args)
        {
            // For { "season", "end" } the command becomes the server binary, season, end,
            // --data-dir and the folder, so the tool works on the same data as the running server.
            args.insert(args.begin(), CHAINLY_SERVER_BIN);
            args.push_back("--data-dir");
            args.push_back(dir.String());
            return testing::RunProgram(args);
        }

        ManualClock clock { 1767225600 };
        SeededRandom random { 1 };
        MemoryLog log;
        MemoryFileSystem files;
        MemoryPreferences prefs;
        DesktopReachability reachability;
        CurlHttp http;
        // Members are built in declaration order and destroyed in reverse. The fakes above
        // therefore exist before the seams that refer to them, and Services, declared last, is
        // built with every seam in place and goes first.
        ScopedSeam<Clock> clockSeam { clock };
        ScopedSeam<Random> randomSeam { random };
        ScopedSeam<Log> logSeam { log };
        ScopedSeam<FileSystem> filesSeam { files };
        ScopedSeam<Preferences> prefsSeam { prefs };
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
        test::TempDir dir;
        testing::ServerProcess server;
        Services services { 1 };
    };

    TEST_F(ChainlyAppSignInTest, TheMainPanelShowsTheStandingsTheSignInBrings)
    {
        // Last season: a rival first, this device's player second.
        std::optional<NetworkHelper::LoginAnswer> rival;
        services.network.LoginUser(LoginType::Guest, { "rival-device", "rival-device", "chainly.test", "1.0", "", "KR" },
            [&](std::optional<NetworkHelper::LoginAnswer> answer) { rival = std::move(answer); });
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(rival);
        Score({ ServerAnswer::Text(rival->userData, "userId"), true }, rival->sessionToken, 4200);
        {
            // This first app exists only to sign the device in. It is gone at the end of the
            // block, but services outlives it and keeps the user id needed for the next score.
            Stage stage;
            HeadlessDriver driver(stage);
            ChainlyApp app(stage, services, {});
            app.Start();
            ASSERT_TRUE(Settle(&driver));
            ASSERT_NE(services.login.userId(), "-1") << "the app signs in at start";
        }
        // No token is passed because the client already holds the one from the app's sign-in. A
        // gain of 100 against 4200 puts this player second.
        Score({ services.login.userId(), true }, std::nullopt, 100);
        ASSERT_EQ(Admin({ "season", "end" }).exitCode, 0);
        // A season lasts at least a second: the next request starts the next one.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));

        // The next start, with no session yet: the standings arrive with the sign-in, after the scene is up.
        services.network.SetSessionToken({});
        Stage stage;
        HeadlessDriver driver(stage);
        ChainlyApp app(stage, services, {});
        app.Start();
        // The strip is picked up before any answer has been pumped, so the checks below show that
        // the late standings reach a panel that was already built.
        const SeasonStrip& strip = app.Game()->Main()->Season();
        ASSERT_TRUE(Settle(&driver));
        driver.Frames(2);
        ASSERT_GE(strip.listTextSeasonScore.size(), 2u);
        EXPECT_EQ(strip.listTextSeasonScore[0]->Text(), "4,200");
        EXPECT_EQ(strip.listTextSeasonScore[1]->Text(), "100");
        EXPECT_FALSE(strip.EmptyNote()->IsVisible());
    }

}
}

#endif
