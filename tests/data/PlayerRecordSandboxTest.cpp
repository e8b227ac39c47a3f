#include "data/PlayerRecordSandbox.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace chainly {

// The app's record is shared by every test of the binary; each sandbox must start it clean.
TEST(PlayerRecordSandbox, EachSandboxStartsFromAnEmptyAppRecord)
{
    ManualClock clock;
    ScopedSeam<Clock> clockSeam(clock);
    {
        test::PlayerRecordSandbox sandbox;
        sandbox.data().SetCoinCount(40);
        sandbox.data().SetGetCoin(40);
        sandbox.data().isSaveData = true;
        sandbox.Reload();
        EXPECT_EQ(sandbox.data().CoinCount(), 40);
        EXPECT_EQ(sandbox.reports().size(), 1u);
    }
    test::PlayerRecordSandbox next;
    EXPECT_EQ(next.data().CoinCount(), 0);
    EXPECT_FALSE(next.data().isSaveData);
    EXPECT_TRUE(next.reports().empty());
    EXPECT_FALSE(next.data().IsFirstGame());
}

}
