#pragma once

// A returning player's record on disk, talking through the real HTTP client to a chainly-server
// process on 127.0.0.1 that the test starts and stops (by PID) with it.

#include "net/LocalServers.h"
#include "platform/CurlHttp.h"
#include "platform/Reachability.h"
#include "support/LocalPlayerRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#if defined(CHAINLY_SERVER_BIN) && __has_include("server/ServerProcess.h")
#include "server/ServerProcess.h"

namespace chainly::test {

class ServerPlayerRecord : public ::testing::Test, protected LocalPlayerRecord {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start({ "--data-dir", dir.String(), "--access-log", "off" }));
        network.ServerUrl = "http://127.0.0.1:" + std::to_string(server.Port());
        LoadReturningPlayer();
        clock.SetUnixSeconds(1767225600);
    }
    void TearDown() override { www.DropAll(); }

    void Frame()
    {
        http.PumpWaiting(10);
        www.Update();
    }
    // Until every request has its answer (bounded).
    bool Settle()
    {
        return WaitFor([this] { return www.PendingCount() == 0; }, [this] { Frame(); }, 15000);
    }

    TempDir dir;
    testing::ServerProcess server;
    DesktopReachability reachability;
    CurlHttp http;
    ScopedSeam<Reachability> reachabilitySeam { reachability };
    ScopedSeam<Http> httpSeam { http };
};

}

#endif
