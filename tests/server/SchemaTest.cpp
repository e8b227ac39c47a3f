/*
 * Exercises how a database is opened and brought to the current schema version. Two tests open
 * SQLite paths through Database::Open and look at whether a database comes back. The upgrade test
 * rewrites the harness's tables by hand into an older state, runs Schema::Migrate on the same
 * connection and reads the rows back, then tries the new keys through the nickname call.
 */
#include "NicknameRules.h"
#include "Schema.h"
#include "ServerTestSupport.h"

namespace chainly::testing {
namespace {

TEST(SchemaTest, ReopeningKeepsTheDataAndANewerSchemaIsRefused)
{
    TempDir dir;
    StorageSettings s;
    // The path stays the same for all three opens, and each block destroys its lease and then its
    // database, so a later open sees only what reached the file.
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
    // SQLite creates a missing file but not a missing folder, so this open has to fail.
    s.sqlitePath = "/nonexistent-folder/chainly.sqlite3";
    EXPECT_FALSE(Database::Open(s));
}

class SchemaUpgradeTest : public ServerHarness {};

// Before version 2 names were unique only without regard to Latin case; the upgrade keys every
// name again, and of two that now look alike the older account keeps it.
TEST_P(SchemaUpgradeTest, NamesAreKeyedAgainAndTheOlderOfTwoLookAlikesKeepsIt)
{
    const std::string older = Login("olderdevice");
    const std::string newer = Login("newerdevice");
    const std::string fresh = Login("freshdevice");
    {
        auto lease = Db();
        struct OldRow {
            const std::string& id;
            const char* name;
            std::int64_t createdAt;
        };
        const OldRow rows[] = { { newer, "\u0422aken", 2000 }, { older, "Taken", 1000 } };
        for (const auto& row : rows) {
            std::string oldKey = row.name;
            // In the C locale tolower changes ASCII letters only, so the Cyrillic first letter
            // keeps the two old keys apart and both rows can be stored. The unsigned char
            // parameter matters: a negative char passed to tolower is undefined.
            std::transform(oldKey.begin(), oldKey.end(), oldKey.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            ASSERT_TRUE(lease->Run("UPDATE users SET user_name = ?, name_key = ?, created_at = ? WHERE user_id = ?",
                                 { std::string(row.name), oldKey, row.createdAt, std::stoll(row.id) })
                            .Ok());
        }
        // Back to what a version-1 database holds: nothing of the later steps either.
        for (const char* undo : { "DROP INDEX users_banned", "DROP TABLE season_finals", "ALTER TABLE seasons DROP COLUMN finals_kept" })
            ASSERT_TRUE(lease->Run(undo).Ok()) << undo;
        // With the number lowered Migrate has the later steps to run again; the last check in this
        // block sees it back at kVersion.
        ASSERT_TRUE(lease->Run("UPDATE schema_version SET version = 1").Ok());
        ASSERT_TRUE(Schema::Migrate(*lease));
        auto row = [&](const std::string& id) { return lease->Run("SELECT user_name, name_key FROM users WHERE user_id = ?", { std::stoll(id) }).rows.at(0); };
        EXPECT_EQ(row(older).Text(1), *NicknameRules::Key("Taken"));
        EXPECT_EQ(row(newer).Text(0), "\u0422aken") << "the name is still shown";
        EXPECT_TRUE(row(newer).IsNull(1)) << "but holds no key";
        EXPECT_TRUE(row(fresh).IsNull(1)) << "a new account's default name holds none";
        EXPECT_EQ(lease->Run("SELECT version FROM schema_version").rows[0].Int(0), Schema::kVersion);
    }
    // All capitals and all Latin, yet it meets the key of "Taken" that the older account kept.
    EXPECT_EQ(CallStatus("/User/setNickName/", { { "userId", fresh }, { "userName", "TAKEN" } }), 10005);
    EXPECT_EQ(CallStatus("/User/setNickName/", { { "userId", newer }, { "userName", "Bravo" } }), 10000);
}

CHAINLY_SERVER_BACKENDS(SchemaUpgradeTest);

}
}
