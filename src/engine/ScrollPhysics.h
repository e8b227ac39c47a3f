#pragma once

#include <vector>

namespace chainly {

// What happens when a scroll reaches an end: it stops there, or it may run past and spring back.
enum class ScrollEdge { Clamped, Elastic };

// One axis of touch scrolling, without views: the offset (0 at the start, MaxOffset at the end), the finger
// dragging it, the fling that follows, and the edges. Times are game seconds.
class ScrollPhysics {
public:
    ScrollEdge Edge() const { return m_edge; }
    void SetEdge(ScrollEdge edge) { m_edge = edge; }

    double Offset() const { return m_offset; }
    double MaxOffset() const { return m_maxOffset; }
    double Velocity() const { return m_velocity; }
    bool IsDragging() const { return m_dragging; }
    // Dragged, flung, or springing back from past an end.
    bool IsMoving() const { return m_dragging || m_velocity != 0.0 || IsOutOfBounds(); }
    bool IsOutOfBounds() const { return m_offset < 0.0 || m_offset > m_maxOffset; }

    // The content grew or shrank; a clamped scroll keeps inside the new ends at once.
    void SetMaxOffset(double maxOffset);
    // Jumps there (clamped) and stops.
    void JumpTo(double offset);
    // Moves by `delta` keeping the motion (rows above changed their size under the finger).
    void Shift(double delta) { m_offset += delta; }
    void Stop();

    void BeginDrag(double time);
    // The finger moved the content by `delta`; past an end an elastic edge gives half as much.
    void DragBy(double delta, double time);
    // The fling takes the speed of the last VELOCITY_WINDOW seconds of the drag; a finger that rested
    // before lifting flings nothing.
    void EndDrag(double time);
    // A wheel step: immediate, inside the ends.
    void ScrollBy(double delta);

    // Advances the fling or the spring-back by `dt` seconds.
    void Step(double dt);

    // Share of the speed a fling keeps after one second.
    static constexpr double DECELERATION_RATE = 0.135;
    static constexpr double VELOCITY_WINDOW = 0.1;
    // Below this speed (units per second) a fling is over.
    static constexpr double MIN_VELOCITY = 10.0;
    // Time constant of the spring back to an end, seconds.
    static constexpr double ELASTICITY = 0.1;
    // How fast a fling that ran past an elastic end loses its speed, per second.
    static constexpr double OVERRUN_DAMPING = 30.0;

private:
    struct Sample {
        double time;
        double offset;
    };
    double Bound() const { return m_offset < 0.0 ? 0.0 : m_maxOffset; }
    void Clamp();

    ScrollEdge m_edge { ScrollEdge::Elastic };
    double m_offset { 0.0 };
    double m_maxOffset { 0.0 };
    double m_velocity { 0.0 };
    bool m_dragging { false };
    std::vector<Sample> m_samples;
};

}
