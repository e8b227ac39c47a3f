/*
 * Holds one offset and velocity, driven by the finger or by Step, which does nothing during a
 * drag. BeginDrag and DragBy collect samples, EndDrag turns the recent ones into a velocity, and
 * Step spends it as a decaying fling, then draws an elastic overrun back to the end it passed.
 */
#include "engine/ScrollPhysics.h"

#include <algorithm>
#include <cmath>

namespace chainly {

void ScrollPhysics::SetMaxOffset(double maxOffset)
{
    m_maxOffset = std::max(0.0, maxOffset);
    // An elastic offset left past a shrunken end is not moved here; Step springs it back.
    if (m_edge == ScrollEdge::Clamped || (!m_dragging && m_velocity == 0.0 && !IsOutOfBounds()))
        Clamp();
}

void ScrollPhysics::JumpTo(double offset)
{
    m_offset = offset;
    Stop();
    Clamp();
}

void ScrollPhysics::Stop()
{
    m_velocity = 0.0;
}

void ScrollPhysics::Clamp()
{
    m_offset = std::clamp(m_offset, 0.0, m_maxOffset);
}

void ScrollPhysics::BeginDrag(double time)
{
    m_dragging = true;
    m_velocity = 0.0;
    m_samples.clear();
    m_samples.push_back({ time, m_offset });
}

void ScrollPhysics::DragBy(double delta, double time)
{
    if (!m_dragging)
        return;
    double next = m_offset + delta;
    if (m_edge == ScrollEdge::Clamped) {
        m_offset = std::clamp(next, 0.0, m_maxOffset);
    } else {
        // Only the part of the move that lies past an end is halved.
        double inside = std::clamp(next, 0.0, m_maxOffset);
        double from = std::clamp(m_offset, 0.0, m_maxOffset);
        double outsideBefore = m_offset - from;
        double outsideAfter = next - inside;
        // With an end at 100, dragging 30 from 90 reaches 120 unhindered; the 20 outside count
        // half, giving 110.
        m_offset = inside + outsideBefore + (outsideAfter - outsideBefore) * 0.5;
    }
    m_samples.push_back({ time, m_offset });
    if (m_samples.size() > 16)
        m_samples.erase(m_samples.begin());
}

void ScrollPhysics::EndDrag(double time)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_samples.push_back({ time, m_offset });
    const Sample& last = m_samples.back();
    // The sample just added always matches. If it is the only one in the window, dt is 0 and so is
    // the velocity.
    auto first = std::find_if(m_samples.begin(), m_samples.end(),
        [&](const Sample& s) { return s.time >= time - VELOCITY_WINDOW; });
    double dt = last.time - first->time;
    m_velocity = dt > 0.0 ? (last.offset - first->offset) / dt : 0.0;
    if (std::abs(m_velocity) < MIN_VELOCITY)
        m_velocity = 0.0;
    m_samples.clear();
}

void ScrollPhysics::ScrollBy(double delta)
{
    m_velocity = 0.0;
    m_offset += delta;
    Clamp();
}

void ScrollPhysics::Step(double dt)
{
    if (m_dragging || dt <= 0.0)
        return;
    m_offset += m_velocity * dt;
    if (m_edge == ScrollEdge::Clamped) {
        if (IsOutOfBounds()) {
            Clamp();
            m_velocity = 0.0;
        }
    } else if (IsOutOfBounds()) {
        double bound = Bound();
        // Offset from the end and velocity share a sign when the fling is still running away.
        bool outward = (m_offset - bound) * m_velocity > 0.0;
        if (outward)
            m_velocity *= std::exp(-OVERRUN_DAMPING * dt);
        if (!outward || std::abs(m_velocity) < MIN_VELOCITY) {
            m_velocity = 0.0;
            // After 0.1 s about 37% of the distance is left; the snap below ends the otherwise
            // endless approach.
            m_offset = bound + (m_offset - bound) * std::exp(-dt / ELASTICITY);
            if (std::abs(m_offset - bound) < 0.5)
                m_offset = bound;
        }
        return;
    }
    // Raising the rate to dt makes two half steps slow the fling as much as one whole step.
    m_velocity *= std::pow(DECELERATION_RATE, dt);
    if (std::abs(m_velocity) < MIN_VELOCITY)
        m_velocity = 0.0;
}

}
