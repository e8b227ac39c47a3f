#include "engine/Scope.h"

#include "engine/Stage.h"

#include <algorithm>

namespace chainly {

namespace {

// Kills a tween without running its own callbacks: they belong to the owner that is going away.
void Silence(TweenRef& tween)
{
    if (Tween* t = tween.Get())
        t->ClearCallbacks();
    tween.Kill();
}

}

Scope::Scope(Stage& stage)
    : m_stage(stage)
{
}

Scope::~Scope()
{
    Close();
}

CallHandle Scope::CallLater(double delaySeconds, std::function<void()> action, TimeKind kind)
{
    if (IsClosed())
        return {};
    return Keep(m_stage.Clock().CallLater(delaySeconds, std::move(action), kind));
}

CallHandle Scope::CallRepeating(double intervalSeconds, std::function<void()> action, TimeKind kind)
{
    if (IsClosed())
        return {};
    return Keep(m_stage.Clock().CallRepeating(intervalSeconds, std::move(action), kind));
}

CallHandle Scope::AddFrameHook(FramePhase phase, std::function<void()> hook)
{
    if (IsClosed())
        return {};
    return Keep(m_stage.AddFrameHook(phase, std::move(hook)));
}

TweenRef Scope::Own(TweenRef tween)
{
    if (IsClosed()) {
        Silence(tween);
        return tween;
    }
    Prune();
    m_tweens.push_back(tween);
    return tween;
}

SequenceRef Scope::Own(SequenceRef sequence)
{
    Own(static_cast<const TweenRef&>(sequence));
    return sequence;
}

Connection Scope::Own(Connection connection)
{
    if (IsClosed()) {
        connection.Disconnect();
        return connection;
    }
    Prune();
    m_connections.emplace_back(connection);
    return connection;
}

CallHandle Scope::Keep(CallHandle handle)
{
    Prune();
    m_calls.push_back(handle);
    return handle;
}

void Scope::Prune()
{
    // Keeps a long-lived scene's lists from growing with every call that has already run. Swept only
    // when they have doubled since the last sweep, so adding stays constant time on average.
    if (m_calls.size() + m_tweens.size() + m_connections.size() < m_sweepAt)
        return;
    std::erase_if(m_calls, [](const CallHandle& c) { return !c.IsPending(); });
    std::erase_if(m_tweens, [](const TweenRef& t) { return !t.IsActive(); });
    std::erase_if(m_connections, [](const ScopedConnection& c) { return !c.IsConnected(); });
    m_sweepAt = std::max<std::size_t>(MIN_SWEEP, 2 * (m_calls.size() + m_tweens.size() + m_connections.size()));
}

void Scope::Close()
{
    if (IsClosed())
        return;
    // Marked closed first: a callback cancelled below that asks, or closes again, sees a closed scope.
    m_open.reset();
    auto calls = std::exchange(m_calls, {});
    auto tweens = std::exchange(m_tweens, {});
    auto connections = std::exchange(m_connections, {});
    for (CallHandle& call : calls)
        call.Cancel();
    for (TweenRef& tween : tweens)
        Silence(tween);
    for (ScopedConnection& connection : connections)
        connection.Disconnect();
}

std::size_t Scope::PendingCount() const
{
    auto calls = std::count_if(m_calls.begin(), m_calls.end(), [](const CallHandle& c) { return c.IsPending(); });
    auto tweens = std::count_if(m_tweens.begin(), m_tweens.end(), [](const TweenRef& t) { return t.IsActive(); });
    auto connections = std::count_if(m_connections.begin(), m_connections.end(), [](const ScopedConnection& c) { return c.IsConnected(); });
    return static_cast<std::size_t>(calls + tweens + connections);
}

}
