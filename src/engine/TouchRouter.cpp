/*
 * Turns pointer positions into view events, one press at a time. A press hit-tests the tree, and
 * the hit view or its nearest ancestor that handles touches, and likewise drags, becomes the
 * target. Move, Release and Cancel do nothing without a press, and hover too lasts only as long as
 * one. Targets are held as weak references and looked up again around handler calls, since a
 * handler may remove or hide a view.
 */
#include "engine/TouchRouter.h"

#include "engine/Canvas.h"
#include "engine/View.h"

namespace chainly {

namespace {

// Later siblings are tried first, and children before their parent. A child outside its parent's
// rectangle can still be hit unless the parent clips, and an untouchable view still lets its
// children be hit. A transform without an inverse, such as a zero scale, takes the whole subtree
// out of the search.
View* HitRecursive(View& view, Vec2 canvas, const Affine& parentToCanvas)
{
    if (!view.IsVisible())
        return nullptr;
    Affine toCanvas = parentToCanvas * view.LocalToParent();
    auto inverse = toCanvas.Inverse();
    if (!inverse)
        return nullptr;
    Vec2 local = inverse->Apply(canvas);
    bool inside = view.LocalRect().Contains(local);
    if (view.ClipsChildren() && !inside)
        return nullptr;
    const auto& children = view.Children();
    for (std::size_t i = children.size(); i-- > 0;) {
        if (View* hit = HitRecursive(*children[i], canvas, toCanvas))
            return hit;
    }
    return view.IsTouchable() && inside ? &view : nullptr;
}

View* Handler(View* hit)
{
    for (View* v = hit; v; v = v->Parent()) {
        if (v->HandlesTouch())
            return v;
    }
    return nullptr;
}

View* DragHandler(View* hit)
{
    for (View* v = hit; v; v = v->Parent()) {
        if (v->HandlesDrag())
            return v;
    }
    return nullptr;
}

}

TouchRouter::TouchRouter(View& root)
    : m_root(root)
{
}

View* TouchRouter::HitTest(Vec2 canvas) const
{
    return HitRecursive(m_root, canvas, Canvas::FromLayoutTransform());
}

View* TouchRouter::TargetAt(Vec2 canvas) const
{
    return Handler(HitTest(canvas));
}

// A stored view counts only while it exists, hangs under this root and is visible in the tree;
// otherwise callers get null, as if none were set.
View* TouchRouter::Live(const ViewRef& ref) const
{
    View* v = ref.Get();
    if (!v || v->Root() != &m_root || !v->IsVisibleInTree())
        return nullptr;
    return v;
}

View* TouchRouter::PressedView() const
{
    return Live(m_pressTarget);
}

View* TouchRouter::HoveredView() const
{
    return Live(m_hover);
}

TouchEvent TouchRouter::MakeEvent(Vec2 canvas) const
{
    TouchEvent e;
    e.position = canvas;
    e.pressPosition = m_pressPosition;
    e.delta = m_delta;
    e.pressTarget = Live(m_pressTarget);
    e.dragging = m_dragging;
    return e;
}

void TouchRouter::UpdateHover(Vec2 canvas)
{
    View* now = TargetAt(canvas);
    View* before = Live(m_hover);
    if (now == before)
        return;
    // Stored before either handler runs, so the check below notices when the exit handler removed
    // or replaced the new view.
    m_hover = now ? now->WeakRef() : ViewRef {};
    TouchEvent e = MakeEvent(canvas);
    if (before)
        before->PointerExitEvent(e);
    // The exit handler may have changed the tree.
    if (now && Live(m_hover) == now)
        now->PointerEnterEvent(e);
}

void TouchRouter::Press(Vec2 canvas)
{
    if (m_pressed)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressPosition = canvas;
    m_lastPosition = canvas;
    m_delta = {};
    View* hit = HitTest(canvas);
    View* target = Handler(hit);
    View* drag = DragHandler(hit);
    m_pressTarget = target ? target->WeakRef() : ViewRef {};
    m_dragTarget = drag ? drag->WeakRef() : ViewRef {};
    UpdateHover(canvas);
    if (View* pressed = Live(m_pressTarget))
        pressed->PointerDownEvent(MakeEvent(canvas));
}

void TouchRouter::Move(Vec2 canvas)
{
    if (!m_pressed)
        return;
    m_delta = canvas - m_lastPosition;
    m_lastPosition = canvas;
    UpdateHover(canvas);
    // Measured from the press point, not the last position, so a slow drag made of many small
    // moves still adds up.
    if (!m_dragging && Vec2::Distance(canvas, m_pressPosition) >= m_dragThreshold) {
        if (View* drag = Live(m_dragTarget)) {
            m_dragging = true;
            View* pressed = Live(m_pressTarget);
            // The drag takes over: the pressed view gets its up event and loses the press, so
            // Release sends it no click. A view that is both targets keeps its press.
            if (pressed && pressed != drag) {
                pressed->PointerUpEvent(MakeEvent(canvas));
                m_pressTarget = {};
            }
            if (Live(m_dragTarget))
                drag->BeginDragEvent(MakeEvent(canvas));
        }
    }
    if (m_dragging) {
        if (View* drag = Live(m_dragTarget))
            drag->DragEvent(MakeEvent(canvas));
    }
}

void TouchRouter::Release(Vec2 canvas)
{
    if (!m_pressed)
        return;
    m_delta = canvas - m_lastPosition;
    m_lastPosition = canvas;
    UpdateHover(canvas);
    TouchEvent e = MakeEvent(canvas);
    View* pressed = Live(m_pressTarget);
    if (pressed) {
        pressed->PointerUpEvent(e);
        // A click needs the pointer still over the pressed view, and that view still live after
        // its up handler.
        if (Live(m_pressTarget) == pressed && Live(m_hover) == pressed)
            pressed->ClickEvent(e);
    }
    if (m_dragging) {
        if (View* drag = Live(m_dragTarget))
            drag->EndDragEvent(MakeEvent(canvas));
    }
    if (View* hover = Live(m_hover))
        hover->PointerExitEvent(MakeEvent(canvas));
    m_pressed = false;
    m_dragging = false;
    m_pressTarget = {};
    m_dragTarget = {};
    m_hover = {};
}

void TouchRouter::Wheel(Vec2 canvas, Vec2 notches)
{
    for (View* v = HitTest(canvas); v; v = v->Parent()) {
        if (v->HandlesWheel()) {
            v->ScrollWheelEvent(WheelEvent { canvas, notches });
            return;
        }
    }
}

void TouchRouter::Cancel()
{
    if (!m_pressed)
        return;
    TouchEvent e = MakeEvent(m_lastPosition);
    if (View* pressed = Live(m_pressTarget))
        pressed->PointerUpEvent(e);
    if (m_dragging) {
        if (View* drag = Live(m_dragTarget))
            drag->EndDragEvent(e);
    }
    if (View* hover = Live(m_hover))
        hover->PointerExitEvent(e);
    m_pressed = false;
    m_dragging = false;
    m_pressTarget = {};
    m_dragTarget = {};
    m_hover = {};
}

}
