// The log's frames wait in memory only until their commit: every commit is in the file when it
// returns, readers see exactly what is committed, and any write or call the layer does not know
// reaches the file in the order made.
#include "ServerTestSupport.h"
#include "WalWriteBatching.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

namespace chainly::testing {
namespace {

std::int64_t Count(SqlConnection& db)
{
    auto r = db.Run("SELECT COUNT(*) FROM rows_kept");
    return r.Ok() && !r.Empty() ? r.rows[0].Int(0) : -1;
}

// Commits of one row, of a few pages, and of more than the layer holds or the file takes in one
// write (a cache too small for the transaction spills frames before the commit).
TEST(WalWriteBatchingTest, EveryCommitIsReadableAndInTheFilesWhenItReturns)
{
    TempDir dir;
    const std::string path = dir.Path() + "/log.sqlite3";
    auto writer = SqliteConnection::Open(path);
    auto reader = SqliteConnection::Open(path);
    ASSERT_TRUE(writer && reader);
    ASSERT_TRUE(writer->RunScript("PRAGMA cache_size = 20; CREATE TABLE rows_kept (id INTEGER PRIMARY KEY, body BLOB)"));
    const struct {
        int rows;
        int bytesEach;
    } commits[] = { { 1, 10 }, { 8, 3000 }, { 40, 4000 }, { 600, 3000 }, { 1, 10 } };
    std::int64_t total = 0;
    for (const auto& c : commits) {
        SCOPED_TRACE(c.rows);
        ASSERT_TRUE(writer->Begin());
        for (int i = 0; i < c.rows; ++i)
            ASSERT_TRUE(writer->Run("INSERT INTO rows_kept (body) VALUES (randomblob(?))", { std::int64_t { c.bytesEach } }).Ok());
        ASSERT_TRUE(writer->Commit());
        total += c.rows;
        EXPECT_EQ(Count(*reader), total);

        // The files as a crash would leave them right now, opened elsewhere.
        const std::string copy = dir.Path() + "/copy";
        std::filesystem::remove_all(copy);
        std::filesystem::create_directory(copy);
        for (const char* suffix : { "", "-wal" })
            std::filesystem::copy_file(path + suffix, copy + "/log.sqlite3" + suffix);
        auto after = SqliteConnection::Open(copy + "/log.sqlite3");
        ASSERT_TRUE(after);
        EXPECT_EQ(Count(*after), total);
        auto check = after->Run("PRAGMA integrity_check");
        ASSERT_TRUE(check.Ok() && !check.Empty());
        EXPECT_EQ(check.rows[0].Text(0), "ok");
    }
}

// The layer's own file, driven as SQLite would and otherwise.
class WalLogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_vfs = sqlite3_vfs_find(WalWriteBatching::VfsName());
        ASSERT_NE(m_vfs, nullptr);
        // A log is opened beside its database, whose mode it takes.
        std::ofstream(m_dir.Path() + "/x").put('x');
        m_path = m_dir.Path() + "/x-wal";
        m_file = static_cast<sqlite3_file*>(sqlite3_malloc(m_vfs->szOsFile));
        m_file->pMethods = nullptr;
        OpenLog();
    }
    void OpenLog()
    {
        int out = 0;
        ASSERT_EQ(m_vfs->xOpen(m_vfs, m_path.c_str(), m_file, SQLITE_OPEN_WAL | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &out), SQLITE_OK);
    }
    void TearDown() override
    {
        if (m_file->pMethods)
            m_file->pMethods->xClose(m_file);
        sqlite3_free(m_file);
    }

    // Writes what it is given at offset and keeps a copy of what the file must end up holding.
    void Write(std::string bytes, std::int64_t offset)
    {
        ASSERT_EQ(m_file->pMethods->xWrite(m_file, bytes.data(), static_cast<int>(bytes.size()), offset), SQLITE_OK);
        if (m_expected.size() < offset + bytes.size())
            m_expected.resize(offset + bytes.size(), '\0');
        m_expected.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    }
    // A frame header: bytes 4 to 7 are the database's size after a commit, zero otherwise.
    static std::string FrameHeader(bool commit)
    {
        std::string header(24, '\x11');
        header.replace(4, 4, commit ? std::string("\0\0\0\x02", 4) : std::string(4, '\0'));
        return header;
    }
    std::string OnDisk() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir m_dir;
    std::string m_path;
    sqlite3_vfs* m_vfs { nullptr };
    sqlite3_file* m_file { nullptr };
    std::string m_expected;
};

TEST_F(WalLogFileTest, WhatIsHeldReachesTheFileAtTheCommitOrBeforeAnythingElse)
{
    const std::string page(4096, 'p');
    const std::int64_t frame = 24 + 4096;
    auto withHeldFrame = [&] {
        Write(std::string(32, 'h'), 0);
        Write(FrameHeader(false), 32);
        Write(page, 32 + 24);
    };
    const struct {
        const char* name;
        std::function<void()> then;
    } cases[] = {
        { "the commit frame's page", [&] { Write(FrameHeader(true), 32 + frame); Write(page, 32 + frame + 24); } },
        { "a write out of the log's layout", [&] { Write(std::string(100, 'o'), 32 + frame + 500); } },
        { "a write back into a held frame", [&] { Write(std::string(4096, 'r'), 32 + 24); } },
        // At a commit SQLite may write the headers of its frames again, the commit frame's last.
        { "a frame header written again after the commit frame", [&] {
              Write(FrameHeader(true), 32 + frame);
              Write(page, 32 + frame + 24);
              Write(FrameHeader(true).replace(16, 8, 8, 'c'), 32 + frame);
          } },
        { "a read", [&] {
              char back[4096];
              ASSERT_EQ(m_file->pMethods->xRead(m_file, back, sizeof back, 32 + 24), SQLITE_OK);
              EXPECT_EQ(std::string(back, sizeof back), page);
          } },
        { "a size", [&] {
              sqlite3_int64 size = 0;
              ASSERT_EQ(m_file->pMethods->xFileSize(m_file, &size), SQLITE_OK);
              EXPECT_EQ(size, 32 + frame);
          } },
        { "a sync", [&] { ASSERT_EQ(m_file->pMethods->xSync(m_file, SQLITE_SYNC_NORMAL), SQLITE_OK); } },
        { "closing", [&] {
              ASSERT_EQ(m_file->pMethods->xClose(m_file), SQLITE_OK);
              m_file->pMethods = nullptr;
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!m_file->pMethods)
            OpenLog();
        ASSERT_NE(m_file->pMethods, nullptr);
        ASSERT_EQ(m_file->pMethods->xTruncate(m_file, 0), SQLITE_OK);
        m_expected.clear();
        withHeldFrame();
        c.then();
        EXPECT_EQ(OnDisk(), m_expected);
    }
}

}
}
