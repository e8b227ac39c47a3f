#include "Schema.h"
#include "ServerTestSupport.h"

namespace chainly::testing {
namespace {

TEST(SchemaTest, ReopeningKeepsTheDataAndANewerSchemaIsRefused)
{
    TempDir dir;
    StorageSettings s;
    s.sqlitePath = dir.Path() + "/db.sqlite3";
    {
        auto db = Database::Open(s);
        ASSERT_TRUE(db);
        auto lease = db->Acquire();
        ASSERT_TRUE(RemoteConfig::Set(*lease, "ADS_LAUNCH_TIME", "240"));
        EXPECT_EQ(lease->Run("PRAGMA journal_mode").rows[0].Text(0), "wal");
    }
    {
        auto db = Database::Open(s);
        ASSERT_TRUE(db) << "a second start migrates nothing and keeps the rows";
        auto lease = db->Acquire();
        EXPECT_EQ(RemoteConfig::Load(*lease)->Get("ADS_LAUNCH_TIME"), "240");
        ASSERT_TRUE(lease->Run("UPDATE schema_version SET version = ?", { std::int64_t { Schema::kVersion + 1 } }).Ok());
    }
    EXPECT_FALSE(Database::Open(s)) << "a database from a newer server is left alone";
}

TEST(SchemaTest, AFolderThatIsNotThereFailsCleanly)
{
    StorageSettings s;
    s.sqlitePath = "/nonexistent-folder/chainly.sqlite3";
    EXPECT_FALSE(Database::Open(s));
}

}
}
