#include "engine/FrameClock.h"

#include <algorithm>

namespace chainly {

namespace {

// Frame times add up with rounding error: 60 frames of 1/60 s may come to a hair under 1 s. A call due
// within this much of now counts as due, so it lands on the frame where it is expected.
constexpr double DUE_TOLERANCE = 1e-7;

}

CallHandle FrameClock::CallLater(double delaySeconds, std::function<void()> action, TimeKind kind)
{
    return Schedule(delaySeconds, 0.0, std::move(action), kind);
}

CallHandle FrameClock::CallRepeating(double intervalSeconds, std::function<void()> action, TimeKind kind)
{
    // A zero interval would spin; once per frame is the fastest a repeating call runs anyway.
    return Schedule(intervalSeconds, std::max(intervalSeconds, 1e-6), std::move(action), kind);
}

CallHandle FrameClock::CallLater(double delaySeconds, std::function<void()> action, TimeKind kind, ViewRef owner)
{
    return Schedule(delaySeconds, 0.0, std::move(action), kind, std::move(owner), true);
}

CallHandle FrameClock::Schedule(double delay, double interval, std::function<void()> action, TimeKind kind)
{
    return Schedule(delay, interval, std::move(action), kind, {}, false);
}

CallHandle FrameClock::Schedule(double delay, double interval, std::function<void()> action, TimeKind kind, ViewRef owner, bool owned)
{
    auto state = std::make_shared<CallHandle::State>();
    Entry e;
    e.due = Now(kind) + std::max(0.0, delay);
    e.interval = interval;
    e.order = m_nextOrder++;
    e.kind = kind;
    e.action = std::move(action);
    e.state = state;
    e.owner = std::move(owner);
    e.owned = owned;
    m_entries.push_back(std::move(e));
    return CallHandle(std::move(state));
}

void FrameClock::Step(double realSeconds)
{
    if (realSeconds < 0.0)
        realSeconds = 0.0;
    m_realDeltaTime = static_cast<float>(realSeconds);
    m_deltaTime = static_cast<float>(realSeconds * m_timeScale);
    m_realTime += realSeconds;
    m_time += realSeconds * m_timeScale;
    ++m_frameCount;

    // Only calls made before this step are candidates; those made while running wait for the next one.
    std::uint64_t limit = m_nextOrder;
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        if (!e.state->cancelled && e.order < limit && e.due <= Now(e.kind) + DUE_TOLERANCE)
            due.push_back(i);
    }
    std::sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
        const Entry& x = m_entries[a];
        const Entry& y = m_entries[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });

    // Actions may schedule (push_back): take each action out before running it, address entries by order.
    std::vector<std::uint64_t> dueOrders;
    for (std::size_t i : due)
        dueOrders.push_back(m_entries[i].order);
    for (std::uint64_t order : dueOrders) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [order](const Entry& e) { return e.order == order; });
        if (it == m_entries.end() || it->state->cancelled)
            continue;
        if (it->owned && !it->owner) {
            it->state->cancelled = true;
            continue;
        }
        auto state = it->state;
        if (it->interval > 0.0) {
            it->due += it->interval;
            if (it->due <= Now(it->kind) + DUE_TOLERANCE)
                it->due = Now(it->kind) + it->interval; // fell behind (a long frame): drop the missed runs
            auto action = it->action; // copy: the entry stays for the next run
            action();
        } else {
            auto action = std::move(it->action);
            state->done = true;
            m_entries.erase(it);
            action();
        }
    }
    std::erase_if(m_entries, [](const Entry& e) { return e.state->cancelled || e.state->done; });
}

std::size_t FrameClock::PendingCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.state->cancelled && !e.state->done; }));
}

std::optional<double> FrameClock::SecondsToNextDue() const
{
    std::optional<double> next;
    for (const Entry& e : m_entries) {
        if (e.state->cancelled || e.state->done)
            continue;
        double wait = 0.0;
        if (e.kind == TimeKind::Real) {
            wait = e.due - m_realTime;
        } else {
            if (m_timeScale <= 0.0f)
                continue;
            wait = (e.due - m_time) / m_timeScale;
        }
        wait = std::max(0.0, wait);
        if (!next || wait < *next)
            next = wait;
    }
    return next;
}

void FrameClock::CancelAll()
{
    for (auto& e : m_entries)
        e.state->cancelled = true;
    m_entries.clear();
}

}
