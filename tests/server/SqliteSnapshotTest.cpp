// A request's reads share one snapshot of the database, and nothing it writes afterwards is
// hidden by it or blocked by it.
#include "ServerTestSupport.h"

namespace chainly::testing {
namespace {

constexpr const char* kMarks = "CREATE TABLE marks (id INTEGER PRIMARY KEY, value TEXT); INSERT INTO marks VALUES (1, 'old');";

std::string Value(SqlConnection& db)
{
    auto r = db.Run("SELECT value FROM marks WHERE id = 1");
    return r.Ok() && !r.Empty() ? r.rows[0].Text(0) : "(none)";
}

class SqliteSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.Path() + "/snapshot.sqlite3";
        m_reader = SqliteConnection::Open(m_path);
        m_writer = SqliteConnection::Open(m_path);
        ASSERT_TRUE(m_reader && m_writer);
        ASSERT_TRUE(m_writer->RunScript(kMarks));
    }

    void WriteElsewhere(const char* value)
    {
        ASSERT_TRUE(m_writer->Begin());
        ASSERT_TRUE(m_writer->Run("UPDATE marks SET value = ? WHERE id = 1", { std::string(value) }).Ok());
        ASSERT_TRUE(m_writer->Commit());
    }

    TempDir m_dir;
    std::string m_path;
    std::unique_ptr<SqliteConnection> m_reader;
    std::unique_ptr<SqliteConnection> m_writer;
};

TEST_F(SqliteSnapshotTest, ReadsInsideSeeOneDatabaseAndReadsAfterSeeTheNewOne)
{
    {
        const SqlSnapshot snapshot(*m_reader);
        EXPECT_EQ(Value(*m_reader), "old");
        // A writer elsewhere is not held up by the open snapshot...
        WriteElsewhere("new");
        // ...and the snapshot still reads what it began with.
        EXPECT_EQ(Value(*m_reader), "old");
    }
    EXPECT_FALSE(m_reader->InTransaction());
    EXPECT_EQ(Value(*m_reader), "new");
}

TEST_F(SqliteSnapshotTest, AWriteInsideASnapshotEndsItFirst)
{
    m_reader->BeginSnapshot();
    EXPECT_EQ(Value(*m_reader), "old");
    WriteElsewhere("new");
    // A write transaction from inside a snapshot would fail on SQLite's stale read; Begin ends
    // the snapshot and writes on the newest database.
    ASSERT_TRUE(m_reader->Begin());
    EXPECT_EQ(Value(*m_reader), "new");
    ASSERT_TRUE(m_reader->Run("UPDATE marks SET value = 'mine' WHERE id = 1").Ok());
    ASSERT_TRUE(m_reader->Commit());
    m_reader->EndSnapshot();
    EXPECT_EQ(Value(*m_writer), "mine");
    EXPECT_FALSE(m_reader->InTransaction());
}

TEST_F(SqliteSnapshotTest, EndingTwiceOrWithoutOneChangesNothing)
{
    m_reader->EndSnapshot();
    m_reader->BeginSnapshot();
    m_reader->BeginSnapshot();
    EXPECT_EQ(Value(*m_reader), "old");
    m_reader->EndSnapshot();
    m_reader->EndSnapshot();
    EXPECT_FALSE(m_reader->InTransaction());
    WriteElsewhere("new");
    EXPECT_EQ(Value(*m_reader), "new");
}

// Through the router: the checks of a call read in a snapshot, and what the call reads after its
// write, on the same connection, is the database with that write in it.
class SnapshotRouterTest : public ServerHarness {};

TEST_P(SnapshotRouterTest, ACallReadsItsOwnWriteAfterTheChecks)
{
    ASSERT_TRUE(Db()->RunScript(kMarks));
    m_router->Add("/Test/writeThenRead/", Caller::Anyone, [](ApiContext& c) {
        Reply reply;
        reply.topLevel["before"] = Value(c.db);
        Reply written = c.Write([](SqlConnection& w) {
            return w.Run("UPDATE marks SET value = 'new' WHERE id = 1").Ok() ? Reply() : Reply::Failure();
        });
        reply.status = written.status;
        reply.topLevel["after"] = Value(c.db);
        return reply;
    }, Router::Work::ChecksFirst);
    const Json answer = CallWithoutToken("/Test/writeThenRead/", Json::object());
    EXPECT_EQ(StatusOf(answer), 10000) << answer.dump();
    EXPECT_EQ(answer.value("before", ""), "old");
    EXPECT_EQ(answer.value("after", ""), "new");
}

CHAINLY_SERVER_BACKENDS(SnapshotRouterTest);

}
}
