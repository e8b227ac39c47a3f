// The SQLite writer: jobs queued together commit together, each keeps or loses only its own part,
// and a caller hears back only once its part is committed.
#include "GroupCommit.h"
#include "ServerTestSupport.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace chainly::testing {
namespace {

// What a job does inside its savepoint.
enum class Ends { Keeps, Fails, Throws, KeepsOutsideItsRolledBackTransaction, FailsUnwritten, KeepsBesideAnEmptyRolledBackTransaction };

class GroupCommitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.Path() + "/batch.sqlite3";
        auto setup = SqliteConnection::Open(m_path);
        ASSERT_TRUE(setup && setup->RunScript("CREATE TABLE marks (job INTEGER PRIMARY KEY, part TEXT)"));
        m_writer = std::make_unique<GroupCommit>(SqliteConnection::Open(m_path), 128);
    }

    static bool Mark(SqlConnection& db, int job, const char* part)
    {
        return db.Run("INSERT INTO marks (job, part) VALUES (?, ?)", { std::int64_t { job }, std::string(part) }).Ok();
    }

    static GroupCommit::Job JobFor(int job, Ends ends)
    {
        return [job, ends](SqlConnection& db) {
            switch (ends) {
            case Ends::Keeps:
                return Mark(db, job, "kept");
            case Ends::Fails:
                Mark(db, job, "failed");
                return false;
            case Ends::Throws:
                Mark(db, job, "threw");
                throw std::runtime_error("a handler gave up");
            case Ends::KeepsOutsideItsRolledBackTransaction: {
                Mark(db, job, "kept");
                SqlTransaction tx(db);
                Mark(db, job + 1000, "rolled back");
                return true; // tx rolls back here; the mark before it stays
            }
            case Ends::FailsUnwritten:
                return false;
            case Ends::KeepsBesideAnEmptyRolledBackTransaction:
                if (SqlTransaction tx(db); !tx.Started())
                    return false;
                return Mark(db, job, "kept");
            }
            return false;
        };
    }

    // Parks the writer inside a batch of its own until every job is queued, so that all of
    // them run in the next batch together, in the order given; their outcomes in that order.
    std::vector<bool> RunAsOneBatch(const std::vector<GroupCommit::Job>& jobs)
    {
        std::atomic<bool> parked { false };
        std::atomic<bool> release { false };
        std::vector<char> outcomes(jobs.size(), 0);
        std::vector<std::thread> threads;
        threads.emplace_back([&] {
            GroupCommit::Job park = [&](SqlConnection&) {
                parked = true;
                while (!release)
                    std::this_thread::yield();
                return true;
            };
            m_writer->Run(park);
        });
        while (!parked)
            std::this_thread::yield();
        // One at a time, so that they queue in order.
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            threads.emplace_back([&, i] { outcomes[i] = m_writer->Run(jobs[i]) ? 1 : 0; });
            while (m_writer->Waiting() != i + 1)
                std::this_thread::yield();
        }
        release = true;
        for (auto& t : threads)
            t.join();
        return std::vector<bool>(outcomes.begin(), outcomes.end());
    }

    std::map<std::int64_t, std::string> Marks()
    {
        auto db = SqliteConnection::Open(m_path);
        std::map<std::int64_t, std::string> marks;
        for (const auto& row : db->Run("SELECT job, part FROM marks").rows)
            marks[row.Int(0)] = row.Text(1);
        return marks;
    }

    TempDir m_dir;
    std::string m_path;
    std::unique_ptr<GroupCommit> m_writer;
};

TEST_F(GroupCommitTest, AJobThatFailsInABatchLosesOnlyItsOwnPart)
{
    const struct {
        Ends ends;
        bool answered;
        const char* kept;         // job's mark afterwards, "" for none
        const char* nestedKept;   // the mark of its own transaction, "" for none
    } cases[] = {
        { Ends::Keeps, true, "kept", "" },
        { Ends::Fails, false, "", "" },
        { Ends::Throws, false, "", "" },
        { Ends::KeepsOutsideItsRolledBackTransaction, true, "kept", "" },
        { Ends::Keeps, true, "kept", "" },
    };
    std::vector<GroupCommit::Job> jobs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        jobs.push_back(JobFor(static_cast<int>(i), cases[i].ends));
    const std::vector<bool> outcomes = RunAsOneBatch(jobs);
    const auto marks = Marks();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int job = static_cast<int>(i);
        EXPECT_EQ(outcomes[i], cases[i].answered) << "job " << i;
        EXPECT_EQ(marks.count(job) ? marks.at(job) : "", cases[i].kept) << "job " << i;
        EXPECT_EQ(marks.count(job + 1000) ? marks.at(job + 1000) : "", cases[i].nestedKept) << "job " << i;
    }
}

// A batch runs without a savepoint for each job, and runs again with them only when a job has
// something of its own to undo. Either way every job ends as it would alone.
TEST_F(GroupCommitTest, ABatchRunsAgainOnlyWhenAJobDropsWhatItWrote)
{
    const struct {
        Ends ends;
        bool answered;
        int runsOfTheJobBefore; // the job after it runs once either way
    } cases[] = {
        { Ends::FailsUnwritten, false, 1 },
        { Ends::KeepsBesideAnEmptyRolledBackTransaction, true, 1 },
        { Ends::Fails, false, 2 },
        { Ends::Throws, false, 2 },
        { Ends::KeepsOutsideItsRolledBackTransaction, true, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ends));
        ASSERT_TRUE(SqliteConnection::Open(m_path)->RunScript("DELETE FROM marks"));
        std::atomic<int> runs[2] = { 0, 0 };
        auto counted = [&](int slot, int job) -> GroupCommit::Job {
            return [&, slot, job](SqlConnection& db) {
                ++runs[slot];
                return Mark(db, job, "kept");
            };
        };
        const std::vector<bool> outcomes = RunAsOneBatch({ counted(0, 1), JobFor(2, c.ends), counted(1, 3) });
        EXPECT_EQ(outcomes, std::vector<bool>({ true, c.answered, true }));
        EXPECT_EQ(runs[0], c.runsOfTheJobBefore);
        EXPECT_EQ(runs[1], 1);
        const auto marks = Marks();
        EXPECT_EQ(marks.count(1), 1u);
        EXPECT_EQ(marks.count(3), 1u);
        EXPECT_EQ(marks.count(2), c.answered ? 1u : 0u);
        EXPECT_EQ(marks.count(1002), 0u);
    }
}

// SQLite ends the whole transaction by itself on a full disk or an I/O error; a ROLLBACK from
// inside a job does the same. Nothing of that batch may be reported as written.
TEST_F(GroupCommitTest, ABatchSqliteRolledBackAnswersEveryJobInItAsFailed)
{
    std::vector<GroupCommit::Job> jobs = { JobFor(1, Ends::Keeps), JobFor(2, Ends::Keeps),
        [](SqlConnection& db) { return Mark(db, 3, "kept") && db.RunScript("ROLLBACK"); }, JobFor(4, Ends::Keeps) };
    const std::vector<bool> outcomes = RunAsOneBatch(jobs);
    EXPECT_EQ(outcomes, std::vector<bool>({ false, false, false, false }));
    EXPECT_TRUE(Marks().empty());
    // The writer goes on with the next batch.
    EXPECT_TRUE(m_writer->Run(JobFor(5, Ends::Keeps)));
    EXPECT_EQ(Marks(), (std::map<std::int64_t, std::string> { { 5, "kept" } }));
}

// Callers are woken while the writer still commits; they must still hear how the commit ended,
// also when it fails after they are up, and when it takes long enough that they sleep again.
TEST_F(GroupCommitTest, CallersWokenBeforeTheCommitHearItsOutcome)
{
    ASSERT_TRUE(SqliteConnection::Open(m_path)->RunScript(
        "CREATE TABLE parents (id INTEGER PRIMARY KEY);"
        "CREATE TABLE children (parent INTEGER REFERENCES parents (id) DEFERRABLE INITIALLY DEFERRED);"));
    const struct {
        const char* name;
        GroupCommit::Job last;
        bool committed;
    } cases[] = {
        // A deferred key is checked by the commit itself, after every job kept its part.
        { "a commit that fails", [](SqlConnection& db) { return db.Run("INSERT INTO children (parent) VALUES (404)").Ok(); }, false },
        { "a long commit", [](SqlConnection& db) {
             for (int i = 0; i < 64; ++i)
                 if (!db.Run("INSERT INTO marks (job, part) VALUES (?, hex(randomblob(60000)))", { std::int64_t { 100 + i } }).Ok())
                     return false;
             return true;
         },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SqliteConnection::Open(m_path)->RunScript("DELETE FROM marks"));
        const std::vector<bool> outcomes = RunAsOneBatch({ JobFor(1, Ends::Keeps), JobFor(2, Ends::Keeps), c.last });
        EXPECT_EQ(outcomes, std::vector<bool>(3, c.committed));
        EXPECT_EQ(Marks().count(1), c.committed ? 1u : 0u);
    }
}

TEST_F(GroupCommitTest, ManyWritersEachSeeTheirOwnOutcome)
{
    constexpr int kThreads = 16;
    constexpr int kJobsEach = 40;
    std::atomic<int> wrongAnswers { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int j = 0; j < kJobsEach; ++j) {
                const int job = t * kJobsEach + j;
                const bool keeps = job % 3 != 0;
                if (m_writer->Run(JobFor(job, keeps ? Ends::Keeps : Ends::Fails)) != keeps)
                    ++wrongAnswers;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrongAnswers, 0);
    const auto marks = Marks();
    for (int job = 0; job < kThreads * kJobsEach; ++job)
        EXPECT_EQ(marks.count(job), job % 3 != 0 ? 1u : 0u) << "job " << job;
}

TEST_F(GroupCommitTest, StoppingRunsWhatIsQueuedFirst)
{
    std::vector<std::thread> threads;
    std::atomic<int> answered { 0 };
    for (int job = 0; job < 8; ++job)
        threads.emplace_back([&, job] { answered += m_writer->Run(JobFor(job, Ends::Keeps)) ? 1 : 0; });
    while (answered + static_cast<int>(m_writer->Waiting()) < 8)
        std::this_thread::yield();
    m_writer.reset();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(answered, 8);
    EXPECT_EQ(Marks().size(), 8u);
}

}
}
