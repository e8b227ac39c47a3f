/*
 * Plays its items by moving a playhead, m_local, that goes only forward within a cycle. ApplyCycle
 * finishes the old cycle and rewinds when the cycle number rises, PlayTo splits a move into stops,
 * and Visit brings the started children to their time and runs due callbacks. A callback may kill
 * the sequence, so IsActive is checked again between these steps.
 */
#include "engine/Sequence.h"

#include <algorithm>

namespace chainly {

Sequence::Sequence()
    : Tween(0.0f)
{
    SetEase(Ease::Linear);
}

void Sequence::Add(float at, std::shared_ptr<Tween> tween)
{
    if (!tween)
        return;
    tween->m_nested = true;
    // A child with a negative loop count is cut to one pass, so that FullDuration gives a length
    // the timeline can use.
    if (tween->m_loops < 0)
        tween->m_loops = 1;
    m_duration = std::max(m_duration, at + tween->FullDuration());
    Item item;
    item.at = at;
    item.tween = std::move(tween);
    m_items.push_back(std::move(item));
}

void Sequence::Append(std::shared_ptr<Tween> tween)
{
    // Read before Add, which may lengthen m_duration; a following Join reuses this start.
    m_lastStart = m_duration;
    Add(m_lastStart, std::move(tween));
}

void Sequence::Join(std::shared_ptr<Tween> tween)
{
    Add(m_lastStart, std::move(tween));
}

void Sequence::Insert(float at, std::shared_ptr<Tween> tween)
{
    m_lastStart = std::max(0.0f, at);
    Add(m_lastStart, std::move(tween));
}

void Sequence::AppendInterval(float seconds)
{
    m_duration += std::max(0.0f, seconds);
}

void Sequence::PrependInterval(float seconds)
{
    seconds = std::max(0.0f, seconds);
    for (auto& item : m_items)
        item.at += seconds;
    // Moved along with the items so that a later Join still lines up with its partner.
    m_lastStart += seconds;
    m_duration += seconds;
}

void Sequence::AppendCallback(std::function<void()> action)
{
    InsertCallback(m_duration, std::move(action));
}

void Sequence::InsertCallback(float at, std::function<void()> action)
{
    Item item;
    item.at = std::max(0.0f, at);
    item.callback = std::move(action);
    m_duration = std::max(m_duration, item.at);
    m_items.push_back(std::move(item));
}

void Sequence::ApplyCycle(int cycle, float local, bool)
{
    if (cycle > m_cycle) {
        // Plays out the rest of the old cycle first, so callbacks and child endings near its end
        // are not lost when a frame crosses the loop point.
        PlayTo(m_duration);
        if (!IsActive())
            return;
        Rewind();
        m_cycle = cycle;
    }
    PlayTo(local);
}

void Sequence::PlayTo(float local)
{
    // A time behind the playhead counts as the current one.
    if (local < m_local)
        local = m_local;
    // Stop at every start and end strictly between here and there, in time order.
    std::vector<float> stops;
    // With a child at 1 lasting 2 and a callback at 1.5, moving from 0.5 to 4 stops at 1, 1.5 and
    // 3, then visits 4.
    for (const auto& item : m_items) {
        float ends[2] = { item.at, item.tween ? item.at + item.tween->FullDuration() : item.at };
        for (float t : ends) {
            if (t > m_local && t < local)
                stops.push_back(t);
        }
    }
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    for (float t : stops) {
        Visit(t);
        if (!IsActive())
            return;
    }
    Visit(local);
}

void Sequence::Visit(float local)
{
    m_local = local;
    // Index loop: a callback may append to the sequence.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!IsActive())
            return;
        Item& item = m_items[i];
        if (local < item.at)
            continue;
        if (item.tween) {
            // A child whose end is (up to float error) behind the playhead is played to its very end.
            float full = item.tween->FullDuration();
            float t = local - item.at;
            item.tween->Goto(item.at + full <= local + 1e-5f ? full : t);
        } else if (!item.fired) {
            // Set before the call, so a callback that moves the playhead again does not run itself
            // twice.
            item.fired = true;
            if (item.callback)
                item.callback();
        }
    }
}

void Sequence::Rewind()
{
    m_local = 0.0f;
    for (auto& item : m_items) {
        item.fired = false;
        if (item.tween && !item.tween->IsKilled())
            item.tween->ResetForLoop();
    }
}

void Sequence::ResetForLoop()
{
    Tween::ResetForLoop();
    // A parent's Rewind gets here when it loops. Cycle numbers then start from 0, and a stale
    // m_cycle would keep ApplyCycle from seeing them rise.
    m_cycle = 0;
    Rewind();
}

void Sequence::ClearCallbacks()
{
    Tween::ClearCallbacks();
    for (auto& item : m_items) {
        // The emptied item keeps its place and time; Visit still marks it fired but has nothing to
        // run.
        item.callback = nullptr;
        if (item.tween)
            item.tween->ClearCallbacks();
    }
}

void Sequence::Killed()
{
    for (auto& item : m_items) {
        if (item.tween)
            item.tween->Kill();
    }
}

}
