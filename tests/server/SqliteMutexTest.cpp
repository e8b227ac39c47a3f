// SQLite's mutexes are tried for a while before a thread sleeps on one; they must still let one
// holder in at a time, and a holder that keeps one past the trying must still be waited for.
#include "ServerTestSupport.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace chainly::testing {
namespace {

class SqliteMutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opening the first connection puts the trying mutexes in place.
        m_conn = SqliteConnection::Open(m_dir.Path() + "/mutex.sqlite3");
        ASSERT_TRUE(m_conn);
        m_mutex = sqlite3_mutex_alloc(SQLITE_MUTEX_FAST);
        ASSERT_NE(m_mutex, nullptr);
    }
    void TearDown() override { sqlite3_mutex_free(m_mutex); }

    TempDir m_dir;
    std::unique_ptr<SqliteConnection> m_conn;
    sqlite3_mutex* m_mutex { nullptr };
};

TEST_F(SqliteMutexTest, OneHolderAtATimeWhileThreadsTryAndSleep)
{
    constexpr int kThreads = 6;
    constexpr int kRounds = 20000;
    long long counter = 0; // plain on purpose: only the mutex keeps it whole
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            if (t == 0)
                SqliteConnection::SpinLongerOnLocksOnThisThread();
            for (int i = 0; i < kRounds; ++i) {
                sqlite3_mutex_enter(m_mutex);
                ++counter;
                sqlite3_mutex_leave(m_mutex);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, static_cast<long long>(kThreads) * kRounds);
}

TEST_F(SqliteMutexTest, AHolderPastTheTryingIsWaitedFor)
{
    std::atomic<bool> held { false };
    std::atomic<bool> released { false };
    std::thread holder([&] {
        sqlite3_mutex_enter(m_mutex);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // far past 50 µs
        released = true;
        sqlite3_mutex_leave(m_mutex);
    });
    while (!held)
        std::this_thread::yield();
    SqliteConnection::SpinLongerOnLocksOnThisThread();
    sqlite3_mutex_enter(m_mutex);
    EXPECT_TRUE(released) << "entered while another thread held the mutex";
    sqlite3_mutex_leave(m_mutex);
    holder.join();
}

}
}
