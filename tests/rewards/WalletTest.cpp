/*
 * Checks how the wallet moves three counters, the coins held, the total earned and the total
 * spent, and what it tells its listeners. Most tests use an in-memory record that starts with 100
 * coins and 40 earned. The last one works over real stores and reloads them to see that the
 * changes were written.
 */
#include "data/PlayerRecordSandbox.h"
#include "puzzle/MemoryPuzzleRecord.h"
#include "rewards/Wallet.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace chainly {

namespace {

    class WalletTest : public ::testing::Test {
    protected:
        WalletTest()
        {
            record.SetCoinCount(100);
            record.SetGetCoin(40);
            m_heard = wallet.coinsChanged.Connect([this](int coins, int change, CoinReason reason) { heard.emplace_back(coins, change, reason); });
        }
        MemoryPuzzleRecord record;
        Wallet wallet { record };
        std::vector<std::tuple<int, int, CoinReason>> heard;

    private:
        // Declared last so that it disconnects first, before the list its callback writes to is
        // destroyed.
        ScopedConnection m_heard;
    };

}

TEST_F(WalletTest, CreditCountsEarnedCoinsAndTellsEveryListener)
{
    int second = 0;
    ScopedConnection other = wallet.coinsChanged.Connect([&](int coins, int, CoinReason) { second = coins; });
    wallet.Credit(5, CoinReason::Combo);
    EXPECT_EQ(record.CoinCount(), 105);
    EXPECT_EQ(record.GetCoin(), 45);
    EXPECT_EQ(wallet.Coins(), 105);
    // Listeners get the new balance, not the old one, followed by the change and its reason.
    EXPECT_EQ(heard, (std::vector<std::tuple<int, int, CoinReason>> { { 105, 5, CoinReason::Combo } }));
    EXPECT_EQ(second, 105);
}

// A spend is all or nothing: 101 out of 100 takes no coins at all. A negative amount is refused as
// well, since subtracting it would add coins.
TEST_F(WalletTest, SpendTakesOnlyWhatIsThere)
{
    const struct {
        int amount;
        bool spent;
        int coinsAfter;
    } cases[] = { { 100, true, 0 }, { 101, false, 100 }, { -1, false, 100 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        record.SetCoinCount(100);
        record.SetUseCoin(7);
        heard.clear();
        EXPECT_EQ(wallet.Spend(c.amount, CoinReason::Item), c.spent);
        EXPECT_EQ(record.CoinCount(), c.coinsAfter);
        EXPECT_EQ(record.GetCoin(), 40); // spending never counts as earning
        EXPECT_EQ(record.UseCoin(), c.spent ? 7 + c.amount : 7);
        EXPECT_EQ(heard.size(), c.spent ? 1u : 0u);
    }
}

// Unlike Spend, Charge does not refuse when coins are short. With 20 coins and a price of 30 the
// balance stops at 0, yet the total spent goes from 7 to 37. Zero and negative amounts change
// nothing and notify nobody.
TEST_F(WalletTest, ChargeTakesTheAgreedPriceEvenBelowIt)
{
    const struct {
        int coins, amount;
        int coinsAfter, useCoinAfter;
        std::size_t heardCount;
    } cases[] = {
        { 100, 30, 70, 37, 1 },
        { 20, 30, 0, 37, 1 }, // the stored coins stop at 0; the spend still counts in full
        { 100, 0, 100, 7, 0 },
        { 100, -5, 100, 7, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.coins << " " << c.amount);
        record.SetCoinCount(c.coins);
        record.SetUseCoin(7);
        heard.clear();
        wallet.Charge(c.amount, CoinReason::Item);
        EXPECT_EQ(record.CoinCount(), c.coinsAfter);
        EXPECT_EQ(record.UseCoin(), c.useCoinAfter);
        EXPECT_EQ(record.GetCoin(), 40);
        EXPECT_EQ(heard.size(), c.heardCount);
    }
}

// A negative credit must not work as a hidden spend, and listeners stay silent when nothing
// changed.
TEST_F(WalletTest, NothingToCreditChangesNothing)
{
    wallet.Credit(0, CoinReason::Video);
    wallet.Credit(-3, CoinReason::Video);
    EXPECT_EQ(record.CoinCount(), 100);
    EXPECT_TRUE(heard.empty());
}

}

namespace chainly {

TEST(WalletOverTheStores, EveryChangeIsOnDiskAndARefusedSpendChangesNothing)
{
    test::PlayerRecordSandbox sandbox;
    GameData& data = sandbox.data();
    Wallet wallet { data };
    wallet.Credit(120, CoinReason::Reward);
    ASSERT_TRUE(wallet.Spend(21, CoinReason::Item));
    // 99 left: 100 is refused, all three counters stay.
    EXPECT_FALSE(wallet.Spend(100, CoinReason::StartNumber));

    // Reading the stores again makes the checks see what was written, not what was left in memory.
    sandbox.Reload();
    EXPECT_EQ(data.CoinCount(), 99);
    EXPECT_EQ(data.GetCoin(), 120);
    EXPECT_EQ(data.UseCoin(), 21);

    // The same wallet goes on from the reloaded values: 99 + 5 - 100 leaves 4, with 120 + 5 earned
    // and 21 + 100 spent.
    wallet.Credit(5, CoinReason::Combo);
    ASSERT_TRUE(wallet.Spend(100, CoinReason::Item));
    sandbox.Reload();
    EXPECT_EQ(data.CoinCount(), 4);
    EXPECT_EQ(data.GetCoin(), 125);
    EXPECT_EQ(data.UseCoin(), 121);
}

}
