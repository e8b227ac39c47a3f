#ifdef CHAINLY_HAS_PQXX
#include "PostgresConnection.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

TEST(PostgresConnectionTest, PlaceholdersAreNumberedOutsideQuotes)
{
    EXPECT_EQ(PostgresConnection::NumberedPlaceholders("SELECT a FROM t WHERE b = ? AND c = '?' AND d IN (?, ?)"),
        "SELECT a FROM t WHERE b = $1 AND c = '?' AND d IN ($2, $3)");
}

TEST(PostgresConnectionTest, AnUnreachableDatabaseIsANoneAndItsPasswordIsNotLogged)
{
    MemoryLog log;
    ScopedSeam<Log> seam(log);
    EXPECT_FALSE(PostgresConnection::Open("postgresql://nobody:hunter2@127.0.0.1:1/none?connect_timeout=2"));
    EXPECT_TRUE(log.Contains("postgresql connection failed"));
    EXPECT_FALSE(log.Contains("hunter2"));
}

}
}
#endif
