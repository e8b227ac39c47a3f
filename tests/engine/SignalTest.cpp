/*
 * Checks who hears an emit when listeners come, go or destroy the signal itself. Listeners append
 * to a list or raise a counter, so the results show both the order and the number of calls.
 */
#include "engine/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace chainly {

TEST(Signal, EveryListenerHearsEachEmitInConnectOrder)
{
    Signal<int, const std::string&> changed;
    std::vector<std::string> heard;
    Connection a = changed.Connect([&](int v, const std::string& why) { heard.push_back("a" + std::to_string(v) + why); });
    Connection b = changed.Connect([&](int v, const std::string& why) { heard.push_back("b" + std::to_string(v) + why); });
    changed.Emit(3, "x");
    EXPECT_EQ(heard, (std::vector<std::string> { "a3x", "b3x" }));
    a.Disconnect();
    changed.Emit(4, "y");
    EXPECT_EQ(heard.back(), "b4y");
    // Two entries come from the first emit and one from the second, when only the other listener
    // is left.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(changed.ListenerCount(), 1u);
}

TEST(Signal, ScopedConnectionEndsWithItsOwner)
{
    Signal<> ping;
    int heard = 0;
    {
        ScopedConnection held = ping.Connect([&] { ++heard; });
        ping.Emit();
        std::vector<ScopedConnection> moved;
        // Moving hands the connection over without ending it, so the second emit is still heard.
        // The vector then ends it at the close of the block.
        moved.push_back(std::move(held));
        ping.Emit();
    }
    ping.Emit();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(ping.ListenerCount(), 0u);
}

TEST(Signal, ChangesDuringAnEmitTakeEffectFromTheNextOne)
{
    Signal<> ping;
    std::vector<int> heard;
    Connection second;
    Connection late;
    Connection first = ping.Connect([&] {
        heard.push_back(1);
        second.Disconnect();
        late = ping.Connect([&] { heard.push_back(3); });
    });
    second = ping.Connect([&] { heard.push_back(2); });
    ping.Emit();
    // The second listener was disconnected before its turn: it is skipped, not run late.
    EXPECT_EQ(heard, (std::vector<int> { 1 }));
    // Without this, the first listener would run again and connect yet another one.
    first.Disconnect();
    ping.Emit();
    EXPECT_EQ(heard, (std::vector<int> { 1, 3 }));
}

TEST(Signal, AListenerMayDestroyTheSignal)
{
    auto owner = std::make_unique<Signal<>>();
    int heard = 0;
    Connection c = owner->Connect([&] {
        ++heard;
        // Destroys the signal while its Emit is still running. The emit must stop there, and the
        // remaining handle must report itself disconnected without reaching for the lost signal.
        owner.reset();
    });
    owner->Connect([&] { ++heard; });
    owner->Emit();
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(c.IsConnected());
}

}
