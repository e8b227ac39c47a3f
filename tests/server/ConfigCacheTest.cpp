/*
 * Checks on a hand-moved clock that a cached configuration serves its old copy until the copy
 * reaches the interval's age, then reads the database again.
 */
#include "ConfigCache.h"
#include "ServerTestSupport.h"

namespace chainly::testing {
namespace {

TEST(ConfigCacheTest, AnOperatorsChangeReachesRequestsOnceTheCopyIsOlderThanTheInterval)
{
    TempDir dir;
    StorageSettings s;
    s.sqlitePath = dir.Path() + "/config.sqlite3";
    auto db = Database::Open(s);
    ASSERT_TRUE(db);
    auto lease = db->Acquire();
    ManualClock clock;
    ScopedSeam<Clock> seam(clock);

    ConfigCache every(0);
    ConfigCache cached(1);
    // This first read fills the copy with 180; without it the cache would first load 240, after
    // the Set.
    EXPECT_EQ(cached.Get(*lease)->GetInt("ADS_LAUNCH_TIME"), 180);
    ASSERT_TRUE(RemoteConfig::Set(*lease, "ADS_LAUNCH_TIME", "240"));

    EXPECT_EQ(every.Get(*lease)->GetInt("ADS_LAUNCH_TIME"), 240) << "an interval of 0 reads every time";
    clock.Advance(0.5);
    EXPECT_EQ(cached.Get(*lease)->GetInt("ADS_LAUNCH_TIME"), 180) << "within the interval the copy is kept";
    // 0.5 + 0.5 reaches the interval of 1 exactly, which is already old enough.
    clock.Advance(0.5);
    EXPECT_EQ(cached.Get(*lease)->GetInt("ADS_LAUNCH_TIME"), 240);
}

}
}
