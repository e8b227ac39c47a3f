/*
 * Scrolls a long list with a small pool of row views. Touch and wheel events only change m_scroll;
 * the frame hook then steps it, and Layout finds the rows in range, recycles the others, binds the
 * missing ones and places them. m_heights has one entry per item and so also defines the item
 * count, and m_tops holds running sums of it, rebuilt lazily from m_topsValidTo on. Indices in
 * m_bound refer to m_heights, so the rows are released before items shift.
 */
#include "engine/ListView.h"

#include "engine/ListViewAdapter.h"
#include "engine/ScrollBar.h"
#include "engine/Stage.h"

#include <algorithm>

namespace chainly {

ListView::ListView(Stage& stage, std::string name)
    : View(std::move(name))
    , m_stage(stage)
{
    SetTouchable(true);
    SetClipChildren(true);
    m_content = Add<View>("Content");
    m_bar = Add<ScrollBar>();
    m_frameHook = stage.AddFrameHook(FramePhase::AfterClock, [this] { Frame(); });
}

ListView::~ListView()
{
    // The hook captured a raw `this`, so it must not outlive the list.
    m_frameHook.Cancel();
}

// Leaves the list without rows; ResetItems has to follow to read the new adapter's item count.
void ListView::SetAdapter(ListViewAdapter* adapter)
{
    if (adapter == m_adapter)
        return;
    ReleaseAll();
    m_adapter = adapter;
    m_heights.clear();
    m_topsValidTo = 0;
}

void ListView::ResetItems()
{
    ReleaseAll();
    m_heights.assign(m_adapter ? static_cast<std::size_t>(std::max(0, m_adapter->ItemCount())) : 0, -1.0f);
    m_topsValidTo = 0;
    // Told before Layout binds again, so the RowSizeChanged calls from those binds come after the
    // reset.
    if (m_adapter)
        m_adapter->SizesReset();
    m_scroll.SetMaxOffset(ContentHeight() - Viewport());
    Layout();
}

void ListView::InsertItems(int index, int count)
{
    if (count <= 0)
        return;
    index = std::clamp(index, 0, ItemCount());
    ReleaseAll();
    // Later rows move up with their known heights: after inserting 2 rows at 3, the old row 3 is
    // row 5 and needs no new measuring.
    m_heights.insert(m_heights.begin() + index, static_cast<std::size_t>(count), -1.0f);
    InvalidateFrom(static_cast<std::size_t>(index));
    Layout();
}

void ListView::RemoveItems(int index, int count)
{
    index = std::clamp(index, 0, ItemCount());
    // Cut to what is left: with 10 rows, removing 5 at index 8 removes 2.
    count = std::clamp(count, 0, ItemCount() - index);
    if (count == 0)
        return;
    ReleaseAll();
    m_heights.erase(m_heights.begin() + index, m_heights.begin() + index + count);
    InvalidateFrom(static_cast<std::size_t>(index));
    Layout();
}

float ListView::HeightOf(std::size_t index) const
{
    return m_heights[index] >= 0.0f ? m_heights[index] : m_estimate;
}

void ListView::InvalidateFrom(std::size_t index)
{
    m_topsValidTo = std::min(m_topsValidTo, index);
}

// Fills n + 1 entries, the last being where a further row would start. If row 5 changed, tops 0 to
// 4 still hold and the sum resumes from top 4.
void ListView::UpdateTops()
{
    std::size_t n = m_heights.size();
    m_tops.resize(n + 1);
    if (m_topsValidTo > n)
        return;
    if (m_topsValidTo == 0)
        m_tops[0] = 0.0;
    for (std::size_t i = m_topsValidTo == 0 ? 0 : m_topsValidTo - 1; i < n; ++i)
        m_tops[i + 1] = m_tops[i] + HeightOf(i) + m_spacing;
    m_topsValidTo = n + 1;
}

double ListView::ContentHeight() const
{
    const_cast<ListView*>(this)->UpdateTops();
    // The last entry includes a spacing after the final row: three rows of 100 spaced by 10 give
    // tops 0, 110, 220, 330 and a height of 320.
    return m_heights.empty() ? 0.0 : m_tops.back() - m_spacing;
}

double ListView::ItemTop(int index) const
{
    const_cast<ListView*>(this)->UpdateTops();
    return m_tops[static_cast<std::size_t>(std::clamp(index, 0, ItemCount()))];
}

float ListView::ItemHeight(int index) const
{
    return index >= 0 && index < ItemCount() ? HeightOf(static_cast<std::size_t>(index)) : 0.0f;
}

// Reads m_tops as it stands, so UpdateTops must have run. With tops 0, 110, 220, offset 115 finds
// 220 as the first greater top and steps back to row 1; offsets outside the content clamp to the
// first or last row.
int ListView::RowAt(double offset) const
{
    int n = ItemCount();
    if (n == 0)
        return -1;
    auto end = m_tops.begin() + n;
    auto it = std::upper_bound(m_tops.begin(), end, offset);
    return std::clamp(static_cast<int>(it - m_tops.begin()) - 1, 0, n - 1);
}

void ListView::ScrollToItem(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    m_scroll.SetMaxOffset(ContentHeight() - Viewport());
    m_scroll.JumpTo(ItemTop(index));
    Layout();
}

// Views are hidden but stay children of m_content, so the pointers in m_spare remain usable.
void ListView::ReleaseAll()
{
    for (const Row& row : m_bound) {
        row.view->SetVisible(false);
        m_spare.push_back(row.view);
    }
    m_bound.clear();
}

View* ListView::Acquire(int index)
{
    if (!m_spare.empty()) {
        View* view = m_spare.back();
        m_spare.pop_back();
        view->SetVisible(true);
        return view;
    }
    auto made = m_adapter->CreateRowView(index);
    if (!made)
        return nullptr;
    ++m_createdRows;
    // Hung from the top centre, so Place can set y to minus the distance from the top.
    made->SetAnchor({ 0.5f, 1.0f });
    made->SetPivot({ 0.5f, 1.0f });
    return m_content->AddChild(std::move(made));
}

// Walks the range and m_bound side by side, both in ascending order. Layout must already have
// moved rows outside the range to m_spare, or their views would be lost here. A bind must not
// change the items, as the walk relies on their indices.
bool ListView::BindRange(int first, int last)
{
    bool changed = false;
    std::vector<Row> kept;
    kept.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
    std::size_t next = 0;
    for (int i = first; i <= last; ++i) {
        while (next < m_bound.size() && m_bound[next].index < i)
            ++next;
        if (next < m_bound.size() && m_bound[next].index == i) {
            kept.push_back(m_bound[next++]);
            continue;
        }
        View* view = Acquire(i);
        if (!view)
            continue;
        auto at = static_cast<std::size_t>(i);
        m_measureRequested = false;
        m_adapter->BindRowView(*view, i);
        bool measure = m_measureRequested;
        m_measureRequested = false;
        float height = m_heights[at];
        if (measure)
            height = m_adapter->MeasureRowView(*view, i);
        else if (height < 0.0f)
            height = view->Size().y;
        // Compared with the height the layout used, estimate included: a first height of 100
        // against an estimate of 100 needs no further pass, yet is still stored below in place of
        // -1.
        if (height != HeightOf(at))
            changed = true;
        if (height != m_heights[at]) {
            m_heights[at] = height;
            InvalidateFrom(at);
        }
        if (measure)
            m_adapter->RowSizeChanged(i);
        kept.push_back({ i, view });
    }
    m_bound = std::move(kept);
    return changed;
}

void ListView::Layout()
{
    if (!m_adapter || m_heights.empty()) {
        ReleaseAll();
        m_scroll.SetMaxOffset(0.0);
        return;
    }
    UpdateTops();
    m_scroll.SetMaxOffset(ContentHeight() - Viewport());
    // Measured rows change the heights the range was found with; a few passes settle it.
    for (int pass = 0; pass < 4; ++pass) {
        double offset = m_scroll.Offset();
        // With rows of 100, offset 500, viewport 600 and margin 100, this gives rows 4 to 12.
        int first = RowAt(offset - m_margin);
        int last = RowAt(offset + Viewport() + m_margin);
        std::vector<Row> inside;
        for (const Row& row : m_bound) {
            if (row.index >= first && row.index <= last) {
                inside.push_back(row);
            } else {
                row.view->SetVisible(false);
                m_spare.push_back(row.view);
            }
        }
        m_bound = std::move(inside);
        // A row already shown keeps its place while rows around it are measured for the first time.
        int anchor = m_bound.empty() ? RowAt(offset) : m_bound.front().index;
        double anchorGap = ItemTop(anchor) - offset;
        if (!BindRange(first, last))
            break;
        UpdateTops();
        // Shifts by how far the anchor's top moved: if a row above it grows from 100 to 130, the
        // offset follows by 30. At the very top nothing shifts, so the list stays at its start.
        if (offset > 0.0)
            m_scroll.Shift(ItemTop(anchor) - anchorGap - offset);
        m_scroll.SetMaxOffset(ContentHeight() - Viewport());
    }
    Place();
}

void ListView::Place()
{
    m_content->SetSize(Size());
    double offset = m_scroll.Offset();
    for (const Row& row : m_bound) {
        // Subtracted as doubles before narrowing to float, so rows far down a long list keep their
        // precision.
        row.view->SetPosition({ 0.0f, -static_cast<float>(ItemTop(row.index) - offset) });
        row.view->SetSize({ Size().x, ItemHeight(row.index) });
    }
}

void ListView::Frame()
{
    if (IsDestroyed() || !IsVisibleInTree())
        return;
    float dt = m_stage.Clock().DeltaTime();
    if (m_lastSize != Size()) {
        // Going from no size to the first one is not a resize, so the adapter is not told to
        // forget sizes.
        bool first = m_lastSize == Vec2 {};
        m_lastSize = Size();
        if (!first && m_adapter) {
            m_adapter->SizesReset();
            ReleaseAll();
        }
    }
    // Catches a press that landed on a view inside the list, found by walking up its parents.
    if (PressIsInside() && !m_scroll.IsDragging())
        m_scroll.Stop();
    m_scroll.Step(dt);
    Layout();
    m_bar->Update(m_scroll.Offset(), m_scroll.MaxOffset(), Viewport(), m_scroll.IsMoving() || m_wheeled, dt);
    m_wheeled = false;
    // Inertia and the bar's fade move on their own: they need the next frame too.
    if (m_scroll.IsMoving() || m_bar->IsShowing())
        m_stage.RequestFrameWithin(0.0);
}

bool ListView::PressIsInside() const
{
    const TouchRouter& touches = m_stage.Touches();
    if (!touches.IsPressed() || touches.IsDragging())
        return false;
    for (const View* v = touches.PressedView(); v; v = v->Parent()) {
        if (v == this)
            return true;
    }
    return false;
}

float ListView::LocalDeltaY(Vec2 canvasTo, Vec2 canvasFrom) const
{
    return CanvasToLocal(canvasTo).y - CanvasToLocal(canvasFrom).y;
}

void ListView::PointerDownEvent(const TouchEvent& e)
{
    m_scroll.Stop();
    View::PointerDownEvent(e);
}

void ListView::BeginDragEvent(const TouchEvent& e)
{
    double now = m_stage.Clock().Time();
    // Leaves out this event's own delta: pressed at 100, now at 130 with a delta of 10, it applies
    // 20.
    m_scroll.BeginDrag(now);
    // The finger already moved the threshold's distance; the content catches up with it.
    m_scroll.DragBy(LocalDeltaY(e.position - e.delta, e.pressPosition), now);
    View::BeginDragEvent(e);
}

void ListView::DragEvent(const TouchEvent& e)
{
    m_scroll.DragBy(LocalDeltaY(e.position, e.position - e.delta), m_stage.Clock().Time());
    View::DragEvent(e);
}

void ListView::EndDragEvent(const TouchEvent& e)
{
    m_scroll.EndDrag(m_stage.Clock().Time());
    View::EndDragEvent(e);
}

void ListView::ScrollWheelEvent(const WheelEvent& e)
{
    m_scroll.ScrollBy(-static_cast<double>(e.notches.y) * WHEEL_STEP);
    m_wheeled = true;
}

}
