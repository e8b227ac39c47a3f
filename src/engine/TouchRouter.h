#pragma once

#include "engine/TouchEvent.h"
#include "engine/Vec2.h"
#include "engine/ViewRef.h"

namespace chainly {

class View;

// Routes one pointer (a finger, or the mouse with its button held) to views, phone style: there is no
// hover without a press.
//
// - Press: the topmost visible, touchable view under the point is hit; the event goes to the nearest view
//   from it upward that handles touch. It gets enter, then down.
// - Move: enter/exit follow the view under the finger. Once the finger has moved `dragThreshold` canvas
//   units from the press, the nearest view from the hit upward that handles drag gets begin-drag, and then
//   drag on every move. If that is not the pressed view, the press is given up (up, no click): a list
//   scrolls instead of its row being tapped.
// - Release: up to the pressed view, click if the finger is over that same view, end-drag, then exit.
// Views that vanish or leave the tree mid-press simply stop receiving events.
class TouchRouter {
public:
    explicit TouchRouter(View& root);

    void Press(Vec2 canvas);
    void Move(Vec2 canvas);
    void Release(Vec2 canvas);
    // A wheel turn over the point; it needs no press.
    void Wheel(Vec2 canvas, Vec2 notches);
    // Ends the press without a click (focus lost, window left).
    void Cancel();

    float DragThreshold() const { return m_dragThreshold; }
    void SetDragThreshold(float canvasUnits) { m_dragThreshold = canvasUnits; }

    // The topmost visible touchable view under the point, or nothing.
    View* HitTest(Vec2 canvas) const;
    // The view that would receive a touch at the point (HitTest, then up to a handler).
    View* TargetAt(Vec2 canvas) const;

    bool IsPressed() const { return m_pressed; }
    bool IsDragging() const { return m_dragging; }
    View* PressedView() const;
    View* HoveredView() const;

    static constexpr float DEFAULT_DRAG_THRESHOLD = 10.0f;

private:
    View* Live(const ViewRef& ref) const;
    TouchEvent MakeEvent(Vec2 canvas) const;
    void UpdateHover(Vec2 canvas);

    View& m_root;
    float m_dragThreshold { DEFAULT_DRAG_THRESHOLD };
    bool m_pressed { false };
    bool m_dragging { false };
    Vec2 m_pressPosition;
    Vec2 m_lastPosition;
    Vec2 m_delta;
    ViewRef m_pressTarget;
    ViewRef m_dragTarget;
    ViewRef m_hover;
};

}
