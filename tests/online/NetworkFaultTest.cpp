// A bad network between the game and a real chainly-server: every broken exchange reads as a
// failed call, never as a success, the record on the device stays as it is, and the next upload
// (the game sends the whole end-of-move state after every move) brings the server up to date.

#include "data/GameData.h"
#include "data/LoginData.h"
#include "net/NetworkHelper.h"

#include "support/FaultyHttp.h"
#include "support/ServerPlayerRecord.h"

#include <gtest/gtest.h>

#if defined(CHAINLY_SERVER_BIN) && __has_include("server/ServerProcess.h")

namespace chainly {
namespace {

    using test::HttpFault;

    class NetworkFaultTest : public test::ServerPlayerRecord {
    protected:
        void FaultyFrame()
        {
            Frame();
            faulty.Pump();
        }

        std::optional<ServerAnswer> Call(const std::string& path, const NetworkHelper::Params& params)
        {
            std::optional<std::optional<ServerAnswer>> got;
            network.Post(path, params, [&](std::optional<ServerAnswer> answer) { got = std::move(answer); });
            test::WaitFor([&] { return got.has_value(); }, [this] { FaultyFrame(); }, 15000);
            return got.value_or(std::nullopt);
        }

        ServerAnswer::Json Login()
        {
            auto answer = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "device-f" }, { "deviceId", "device-f" } });
            if (!answer || !answer->IsOk())
                return {};
            network.SetSessionToken(ServerAnswer::Text(answer->json(), "sessionToken"));
            return ServerAnswer::Object(answer->json(), "userData");
        }

        // The end-of-move upload; every status it reported, in order.
        std::vector<int> Upload()
        {
            statuses.clear();
            sync.SetUserDataEndBlock([this](int s) { statuses.push_back(s); });
            test::WaitFor([&] { return !statuses.empty(); }, [this] {
                FaultyFrame();
                // Real time runs on for the watchdog once the answer is held, as the frames would.
                if (faulty.HeldCount() > 0)
                    clock.Advance(1.0);
            }, 15000);
            return statuses;
        }

        std::vector<int> statuses;
        test::FaultyHttp faulty { http };
        ScopedSeam<Http> faultySeam { faulty };
    };

    TEST_F(NetworkFaultTest, EveryBrokenExchangeFailsTheCallAndTheNextUploadCatchesUp)
    {
        const std::string userId = ServerAnswer::Text(Login(), "userId");
        ASSERT_FALSE(userId.empty());
        LoginData().SetUserId(userId);

        double score = 1000;
        for (HttpFault fault : { HttpFault::Refuse, HttpFault::LoseAnswer, HttpFault::Hold, HttpFault::CutShort, HttpFault::Corrupt,
                 HttpFault::GatewayError }) {
            SCOPED_TRACE(static_cast<int>(fault));
            score += 8;
            data.SetCurrentScore(score);
            faulty.fault = fault;
            EXPECT_EQ(Upload(), std::vector<int> { NetworkHelper::RESULT_ERROR_NETWORK });
            EXPECT_DOUBLE_EQ(data.CurrentScore(), score) << "the device keeps its record";

            // A held answer that turns up after the time-out is not a second report.
            faulty.fault = HttpFault::None;
            faulty.Release();
            for (int i = 0; i < 5; ++i)
                FaultyFrame();
            EXPECT_EQ(statuses.size(), 1u);

            score += 8;
            data.SetCurrentScore(score);
            EXPECT_EQ(Upload(), std::vector<int> { NetworkHelper::RESULT_OK });
            EXPECT_DOUBLE_EQ(ServerAnswer::Double(Login(), "currentScore", true), score) << "the server has the latest state";
        }
    }

}
}

#endif
