#pragma once

#include "engine/CallHandle.h"
#include "engine/ScrollPhysics.h"
#include "engine/View.h"

#include <cstdint>
#include <vector>

namespace chainly {

class ListViewAdapter;
class ScrollBar;
class Stage;

// A vertical list of any length that has views only for the rows in view, plus a margin: rows leaving it
// give their views back and rows entering take one, bound again by the adapter. A row is sized in two
// passes: bound, then measured if the bind asked for it, then placed; until then its height is the
// estimate. Rows stack from the top edge without gaps (`Spacing` apart) and are clipped to the list.
//
// Touch: a drag past the stage's drag threshold scrolls (the router takes the press from the row, so it
// does not click); lifting flings with the speed of the last drag samples, slowing exponentially in game
// time; a press on a moving list stops it. The mouse wheel scrolls by WHEEL_STEP a notch. The scroll bar
// shows while the list moves and fades after.
class ListView : public View {
public:
    struct Row {
        int index;
        View* view;
    };

    explicit ListView(Stage& stage, std::string name = {});
    ~ListView() override;

    // Not owned; the adapter's owner detaches it before it goes.
    void SetAdapter(ListViewAdapter* adapter);
    ListViewAdapter* Adapter() const { return m_adapter; }

    // The data changed completely: every row is unknown again, the rows in view are bound anew.
    void ResetItems();
    // Rows were inserted or removed at `index`; rows in view are bound again, the offset stays.
    void InsertItems(int index, int count);
    void RemoveItems(int index, int count);
    int ItemCount() const { return static_cast<int>(m_heights.size()); }

    // During BindRowView: measure this row after its bind.
    void RequestMeasure() { m_measureRequested = true; }

    // The rows that have views now, in order (the ones in view and the margin's).
    const std::vector<Row>& BoundRows() const { return m_bound; }
    // Row views the adapter made over the list's life.
    int CreatedRowCount() const { return m_createdRows; }

    // Brings a row to the top of the view (as far as the end allows), and stops any fling.
    void ScrollToItem(int index);
    double ScrollOffset() const { return m_scroll.Offset(); }
    double MaxScrollOffset() const { return m_scroll.MaxOffset(); }
    double ContentHeight() const;
    // Where a row starts, from the content's top edge; its height as known now.
    double ItemTop(int index) const;
    float ItemHeight(int index) const;
    ScrollPhysics& Physics() { return m_scroll; }
    const ScrollPhysics& Physics() const { return m_scroll; }
    const ScrollBar& Bar() const { return *m_bar; }

    float Spacing() const { return m_spacing; }
    void SetSpacing(float spacing) { m_spacing = spacing; m_topsValidTo = 0; }
    float EstimatedRowHeight() const { return m_estimate; }
    void SetEstimatedRowHeight(float height) { m_estimate = height; m_topsValidTo = 0; }
    // Rows bound beyond each edge of the view, in layout units.
    float Margin() const { return m_margin; }
    void SetMargin(float margin) { m_margin = margin; }

    // Binds, measures and places the rows for the current offset; the list does it every frame.
    void Layout();

    bool HandlesTouch() const override { return true; }
    bool HandlesDrag() const override { return true; }
    bool HandlesWheel() const override { return true; }
    void PointerDownEvent(const TouchEvent& e) override;
    void BeginDragEvent(const TouchEvent& e) override;
    void DragEvent(const TouchEvent& e) override;
    void EndDragEvent(const TouchEvent& e) override;
    void ScrollWheelEvent(const WheelEvent& e) override;

    static constexpr float WHEEL_STEP = 120.0f;
    static constexpr float DEFAULT_MARGIN = 100.0f;

private:
    void Frame();
    float Viewport() const { return Size().y; }
    float HeightOf(std::size_t index) const;
    void UpdateTops();
    void InvalidateFrom(std::size_t index);
    // The first row whose bottom lies below `offset`.
    int RowAt(double offset) const;
    void ReleaseAll();
    View* Acquire(int index);
    // Binds the rows of the range that have no view; true when a measured height changed.
    bool BindRange(int first, int last);
    void Place();
    // Local drag distance along y for a canvas movement.
    float LocalDeltaY(Vec2 canvasTo, Vec2 canvasFrom) const;
    bool PressIsInside() const;

    Stage& m_stage;
    ListViewAdapter* m_adapter { nullptr };
    View* m_content { nullptr };
    ScrollBar* m_bar { nullptr };
    ScrollPhysics m_scroll;
    CallHandle m_frameHook;

    // Known height of every row, or a negative value until measured.
    std::vector<float> m_heights;
    // Top of every row, valid for indices below m_topsValidTo (and one past the end when all are).
    mutable std::vector<double> m_tops;
    mutable std::size_t m_topsValidTo { 0 };
    std::vector<Row> m_bound;
    std::vector<View*> m_spare;
    int m_createdRows { 0 };
    bool m_measureRequested { false };
    bool m_wheeled { false };
    float m_spacing { 0.0f };
    float m_estimate { 100.0f };
    float m_margin { DEFAULT_MARGIN };
    Vec2 m_lastSize;
};

}
