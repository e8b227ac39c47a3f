// The start-up sign-in against a real chainly-server process on 127.0.0.1.

#include "ads/ConfigManager.h"
#include "online/AccountSync.h"
#include "platform/Random.h"

#include "support/ServerPlayerRecord.h"

#include <gtest/gtest.h>

#if defined(CHAINLY_SERVER_BIN) && __has_include("server/ServerProcess.h")
#include "server/ServerProcess.h"

namespace chainly {
namespace {

    class AccountSyncServerTest : public test::ServerPlayerRecord {
    protected:
        // Signs in as at start and waits for every answer, the upload's too.
        bool SignIn()
        {
            bool returned = false;
            account.SignIn([&] { returned = true; });
            return test::WaitFor([&] { return returned && www.PendingCount() == 0; }, [this] { Frame(); }, 15000);
        }

        SeededRandom random { 11 };
        ScopedSeam<Random> randomSeam { random };
        ConfigManager config;
        AccountSync account { data, login, network, sync, config };
    };

    TEST_F(AccountSyncServerTest, AFreshDeviceGetsAnAccountAndKeepsIt)
    {
        ASSERT_TRUE(SignIn());
        ASSERT_TRUE(login.HasAccount());
        const std::string userId = login.userId();
        EXPECT_FALSE(data.SupportId().empty());
        EXPECT_NE(data.UniqueId(), "0");
        EXPECT_NE(data.UniqueId(), "1");

        ASSERT_TRUE(SignIn());
        EXPECT_EQ(login.userId(), userId);
    }

    TEST_F(AccountSyncServerTest, ProgressMadeOfflineReachesTheAccount)
    {
        account.WriteNoAccount();
        data.SetCoinCount(345);
        data.SetDragCount(12);
        ASSERT_TRUE(SignIn());
        ASSERT_TRUE(login.HasAccount());
        const std::string uniqueId = data.UniqueId();
        EXPECT_NE(uniqueId, "1");
        EXPECT_EQ(data.CoinCount(), 345);

        // What the server now holds comes back as it was played.
        customPrefs.SetString("CoinCount", "0");
        data.SetUniqueId("0");
        ASSERT_TRUE(SignIn());
        EXPECT_EQ(data.UniqueId(), uniqueId);
        EXPECT_EQ(data.CoinCount(), 345);
        EXPECT_EQ(data.DragCount(), 12);
    }


    TEST_F(AccountSyncServerTest, AServerThatForgotTheSecretIsSignedInToAgain)
    {
        ASSERT_TRUE(SignIn());
        ASSERT_TRUE(login.HasAccount());
        ASSERT_TRUE(network.HasSessionToken());
        auto nickname = [this](const std::string& name) {
            std::optional<int> got;
            account.SetNickName(name, [&](int status) { got = status; });
            EXPECT_TRUE(test::WaitFor([&] { return got.has_value() && www.PendingCount() == 0; }, [this] { Frame(); }, 15000));
            return got.value_or(-1);
        };
        EXPECT_EQ(nickname("Before"), NetworkHelper::RESULT_OK);

        // A restart without a shared secret signs with a new one: the token in hand is refused.
        ASSERT_EQ(server.Stop(), 0);
        testing::ServerProcess restarted;
        ASSERT_TRUE(restarted.Start({ "--data-dir", dir.String(), "--access-log", "off" }));
        network.ServerUrl = "http://127.0.0.1:" + std::to_string(restarted.Port());
        data.SetCoinCount(321);
        const std::string uniqueId = data.UniqueId();
        const std::string userId = login.userId();

        EXPECT_EQ(nickname("After"), NetworkHelper::RESULT_ERROR_SESSION);
        // The renewal has run: the same call now goes through, and the player's record is as it was.
        EXPECT_EQ(nickname("After"), NetworkHelper::RESULT_OK);
        EXPECT_EQ(login.userId(), userId);
        EXPECT_EQ(data.UniqueId(), uniqueId);
        EXPECT_EQ(data.CoinCount(), 321);
    }

}
}

#endif
