/*
 * Drives a scrolling list through simulated touches, wheel turns and frames, and checks which rows
 * it binds and where they land on the canvas. The adapter supplies the row count, makes row views,
 * fills them for an index and gives their heights; the list binds views near the visible part and
 * uses them again as it scrolls. Touch input either clicks a row or moves the list, whose physics
 * then carries on a fling, stops it or springs back from an end. A frame has to run after most
 * changes before positions are read.
 */
#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/ListView.h"
#include "engine/ListViewAdapter.h"
#include "engine/ScrollBar.h"
#include "engine/Stage.h"
#include "engine/TextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace chainly {

namespace {

// Rows are buttons labelled with their index; heights come from `heightOf` (measured on bind when
// `measure` is set, else the row view's own height).
struct TestAdapter : ListViewAdapter {
    ListView* list { nullptr };
    int count { 0 };
    bool measure { false };
    std::function<float(int)> heightOf = [](int) { return 100.0f; };
    std::vector<int> clicks;
    // The indices each view has been bound to, in order, keyed by its address. More than one entry
    // means that the view was recycled.
    std::map<const View*, std::vector<int>> boundTo;

    int ItemCount() const override { return count; }
    std::unique_ptr<View> CreateRowView(int) override
    {
        auto row = std::make_unique<Button>("Row");
        row->Add<TextView>("Text");
        return row;
    }
    void BindRowView(View& row, int index) override
    {
        boundTo[&row].push_back(index);
        row.FindAs<TextView>("Text")->SetText(std::to_string(index));
        // Binding replaces the click handler along with the text, otherwise a recycled row would
        // still report its former index.
        static_cast<Button&>(row).SetOnClick([this, index] { clicks.push_back(index); });
        // The two ways to give a height: ask the list to measure, which leads to MeasureRowView,
        // or size the view directly during the bind.
        if (measure)
            list->RequestMeasure();
        else
            row.SetSize({ row.Size().x, heightOf(index) });
    }
    float MeasureRowView(View&, int index) override { return heightOf(index); }
};

// A 600 x 800 list in the middle of the canvas: its top edge at canvas y 240, its bottom at 1040.
struct ListViewTest : ::testing::Test {
    Stage stage;
    HeadlessDriver driver { stage };
    ListView* list { stage.Root().Add<ListView>(stage, "List") };
    TestAdapter adapter;

    static constexpr float TOP = 240.0f;
    static constexpr float BOTTOM = 1040.0f;

    void SetUp() override
    {
        list->SetSize({ 600, 800 });
        adapter.list = list;
        list->SetAdapter(&adapter);
    }
    void Fill(int count)
    {
        // The count must be in place before the reset, because the list asks the adapter for it.
        adapter.count = count;
        list->ResetItems();
        driver.Frames(1);
    }
    // Canvas top and bottom of a bound row.
    std::pair<float, float> CanvasSpan(const View& row) const
    {
        Rect r = row.LocalRect();
        return { row.LocalToCanvasPoint({ 0, r.Top() }).y, row.LocalToCanvasPoint({ 0, r.Bottom() }).y };
    }
    int RowAtCanvas(Vec2 canvas) const
    {
        for (const auto& row : list->BoundRows()) {
            auto [top, bottom] = CanvasSpan(*row.view);
            // The bottom edge is left out, so a point on the border of two rows belongs to the
            // lower one alone.
            if (canvas.y >= top && canvas.y < bottom)
                return row.index;
        }
        return -1;
    }
    // A quick upward swipe over a few frames, then the finger lifts.
    void Fling(float perFrame, int frames = 5)
    {
        // An upward swipe starts low in the list and a downward one high. Five steps of 80 take
        // them from 950 to 550 or from 330 to 730, both inside the list's 240 to 1040.
        Vec2 at { 360, perFrame > 0.0f ? 950.0f : 330.0f };
        driver.Press(at);
        for (int i = 0; i < frames; ++i) {
            at.y -= perFrame;
            driver.Move(at);
            // A frame between moves gives the drag a duration, from which a release speed can
            // follow.
            driver.Frames(1);
        }
        driver.Release(at);
    }
};

}

TEST_F(ListViewTest, TenThousandRowsHaveViewsOnlyInViewAndReuseThemToTheEnd)
{
    Fill(10000);
    // 800 in view and 100 of margin at each end, 100 a row.
    const std::size_t inReach = 12;
    EXPECT_LE(list->BoundRows().size(), inReach);
    std::set<int> seen;
    for (const auto& row : list->BoundRows())
        seen.insert(row.index);
    while (list->ScrollOffset() < list->MaxScrollOffset()) {
        // Each jump is shorter than the 800 in view, so no row is passed over between two frames
        // and the set can reach 10000.
        list->Physics().JumpTo(list->ScrollOffset() + 350.0);
        driver.Frames(1);
        EXPECT_LE(list->BoundRows().size(), inReach);
        for (const auto& row : list->BoundRows())
            seen.insert(row.index);
    }
    EXPECT_EQ(seen.size(), 10000u);
    // The number of views follows the size of the window, not the number of rows: at most 13 for
    // all 10000.
    EXPECT_LE(list->CreatedRowCount(), static_cast<int>(inReach) + 1);
    EXPECT_EQ(list->BoundRows().back().index, 9999);
}

TEST_F(ListViewTest, ARecycledViewIsBoundAgainWithItsNewIndex)
{
    Fill(200);
    // This view showed row 0. After the jump to row 100 it must have been given a new index
    // instead of being left aside.
    View* first = list->BoundRows().front().view;
    list->ScrollToItem(100);
    driver.Frames(1);
    EXPECT_GT(adapter.boundTo[first].size(), 1u);
    EXPECT_NE(adapter.boundTo[first].back(), 0);
    for (const auto& row : list->BoundRows())
        EXPECT_EQ(row.view->FindAs<TextView>("Text")->Text(), std::to_string(row.index));
    EXPECT_EQ(list->BoundRows().front().index, 99); // the margin above row 100
}

// One gesture and its outcome: where the finger lands, how far it moves up, the rows clicked, and
// whether the list scrolls.
struct TouchCase {
    const char* name;
    Vec2 press;
    float moveUp;
    std::vector<int> clicks;
    bool scrolls;
};

class ListViewTouch : public ListViewTest, public ::testing::WithParamInterface<TouchCase> { };

TEST_P(ListViewTouch, ATapClicksItsRowAndADragPastTheThresholdScrollsInstead)
{
    const TouchCase& c = GetParam();
    Fill(100);
    Vec2 to { c.press.x, c.press.y - c.moveUp };
    driver.Press(c.press);
    // The move comes in two parts, so a drag first crosses the threshold and then goes on from
    // there.
    driver.Move(Vec2::Lerp(c.press, to, 0.5f));
    driver.Move(to);
    // The finger rests before it lifts: no fling.
    driver.Frames(10);
    driver.Release(to);
    driver.Frames(1);
    EXPECT_EQ(adapter.clicks, c.clicks);
    EXPECT_EQ(list->ScrollOffset() > 0.0, c.scrolls);
    if (c.scrolls) {
        // The whole 300 is scrolled; the part of the drag spent reaching the threshold is not
        // lost.
        EXPECT_NEAR(list->ScrollOffset(), c.moveUp, 1.0);
    }
}

// The list starts at 240 and rows are 100 tall, so a press at y 290 is 50 down, in row 0, and one
// at 490 is 250 down, in row 2.
INSTANTIATE_TEST_SUITE_P(Cases, ListViewTouch,
    ::testing::Values(TouchCase { "Tap", { 360, 290 }, 0.0f, { 0 }, false },
        TouchCase { "TapOnTheThirdRow", { 360, 490 }, 0.0f, { 2 }, false },
        TouchCase { "WobbleUnderTheThreshold", { 360, 490 }, TouchRouter::DEFAULT_DRAG_THRESHOLD * 0.5f, { 2 }, false },
        TouchCase { "DragPastTheThreshold", { 360, 890 }, 300.0f, {}, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, RowsAreClippedToTheListForTouches)
{
    Fill(100);
    list->Physics().JumpTo(50.0);
    driver.Frames(1);
    // Row 0 now spans canvas 190 to 290; its upper half lies outside the list.
    driver.Tap({ 360, 220 });
    EXPECT_TRUE(adapter.clicks.empty());
    driver.Tap({ 360, 260 });
    EXPECT_EQ(adapter.clicks, std::vector<int> { 0 });
}

TEST_F(ListViewTest, AFlingKeepsMovingAfterTheFingerLiftsAndSlowsToAStop)
{
    Fill(10000);
    Fling(40.0f);
    double released = list->ScrollOffset();
    double speed = list->Physics().Velocity();
    // At 40 units a frame and 60 frames a second the finger moves at about 2400 units a second,
    // well above this bound.
    ASSERT_GT(speed, 1000.0);
    int frames = 0;
    // The frame limit keeps a fling that never settles from hanging the test.
    while (list->Physics().Velocity() != 0.0 && frames < 600) {
        driver.Frames(1);
        ++frames;
        EXPECT_LE(list->Physics().Velocity(), speed);
        speed = list->Physics().Velocity();
    }
    EXPECT_LT(frames, 600) << "still moving after 10 s";
    EXPECT_GT(list->ScrollOffset(), released + 500.0);
    double stopped = list->ScrollOffset();
    driver.Seconds(ScrollBar::HOLD_SECONDS + ScrollBar::FADE_SECONDS + 0.1);
    EXPECT_EQ(list->ScrollOffset(), stopped);
    EXPECT_FALSE(list->Bar().IsVisible()) << "the bar fades once the list rests";
}

TEST_F(ListViewTest, AFingerThatRestsBeforeLiftingFlingsNothing)
{
    Fill(1000);
    driver.Press({ 360, 900 });
    driver.Move({ 360, 700 });
    // Half a second without movement, long enough for the speed of the drag to be forgotten.
    driver.Frames(30);
    driver.Release({ 360, 700 });
    driver.Frames(1);
    EXPECT_EQ(list->Physics().Velocity(), 0.0);
    EXPECT_NEAR(list->ScrollOffset(), 200.0, 1.0);
}

TEST_F(ListViewTest, APressStopsAFling)
{
    Fill(10000);
    Fling(40.0f);
    driver.Frames(5);
    driver.Press({ 360, 500 });
    driver.Frames(1);
    double held = list->ScrollOffset();
    driver.Frames(10);
    // Lifting without having moved must not bring the stopped fling back to life.
    driver.Release({ 360, 500 });
    EXPECT_EQ(list->ScrollOffset(), held);
    EXPECT_EQ(list->Physics().Velocity(), 0.0);
}

class ListViewEdge : public ListViewTest, public ::testing::WithParamInterface<ScrollEdge> { };

TEST_P(ListViewEdge, AFlingComesToRestInsideTheEnds)
{
    list->Physics().SetEdge(GetParam());
    Fill(30); // 3000 tall: 2200 to scroll
    // The upward fling runs into the end of the list, and the downward one starts from there and
    // runs back to the top.
    for (float perFrame : { 80.0f, -80.0f }) {
        Fling(perFrame);
        // 300 frames are 5 s, enough for the fling and the spring to finish before the checks on
        // rest below.
        for (int i = 0; i < 300; ++i) {
            driver.Frames(1);
            double offset = list->ScrollOffset();
            if (GetParam() == ScrollEdge::Clamped) {
                ASSERT_GE(offset, 0.0);
                ASSERT_LE(offset, list->MaxScrollOffset());
            } else {
                // It may run a little past and spring back.
                ASSERT_GT(offset, -400.0);
                ASSERT_LT(offset, list->MaxScrollOffset() + 400.0);
            }
        }
        EXPECT_FALSE(list->Physics().IsMoving());
        EXPECT_DOUBLE_EQ(list->ScrollOffset(), perFrame > 0 ? list->MaxScrollOffset() : 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, ListViewEdge, ::testing::Values(ScrollEdge::Clamped, ScrollEdge::Elastic),
    [](const auto& info) { return std::string(info.param == ScrollEdge::Clamped ? "Clamped" : "Elastic"); });

TEST_F(ListViewTest, DraggingPastAnElasticEndGivesHalfAndSpringsBack)
{
    Fill(30);
    driver.Press({ 360, 400 });
    driver.Move({ 360, 500 });
    driver.Move({ 360, 700 });
    driver.Frames(1);
    // The finger has gone 300 down from the top of the list, and past the end the content follows
    // by half: -150.
    EXPECT_NEAR(list->ScrollOffset(), -150.0, 1.0);
    // The pause before lifting takes the speed out of the drag, so the return to 0 is the work of
    // the spring.
    driver.Frames(30);
    driver.Release({ 360, 700 });
    driver.Frames(60);
    EXPECT_EQ(list->ScrollOffset(), 0.0);
}

TEST_F(ListViewTest, TheWheelScrollsTheListUnderThePointerInsideItsEnds)
{
    Fill(30);
    // Negative turns scroll towards the end of the list, positive ones back to the start.
    driver.Wheel({ 360, 640 }, -3.0f);
    driver.Frames(1);
    EXPECT_DOUBLE_EQ(list->ScrollOffset(), 3 * ListView::WHEEL_STEP);
    EXPECT_TRUE(list->Bar().IsVisible());
    driver.Wheel({ 360, 100 }, -3.0f); // above the list
    driver.Frames(1);
    EXPECT_DOUBLE_EQ(list->ScrollOffset(), 3 * ListView::WHEEL_STEP);
    // Ten steps back from an offset of three would overshoot the start; the wheel stops at the end
    // and does not stretch past it, even with an elastic edge.
    driver.Wheel({ 360, 640 }, 10.0f);
    driver.Frames(1);
    EXPECT_EQ(list->ScrollOffset(), 0.0);
    driver.Wheel({ 360, 640 }, -100.0f);
    driver.Frames(1);
    EXPECT_EQ(list->ScrollOffset(), list->MaxScrollOffset());
    EXPECT_EQ(list->BoundRows().back().index, 29);
    driver.Seconds(ScrollBar::HOLD_SECONDS + ScrollBar::FADE_SECONDS + 0.1);
    EXPECT_FALSE(list->Bar().IsVisible());
}

class ListViewSizing : public ListViewTest, public ::testing::WithParamInterface<bool> { };

TEST_P(ListViewSizing, RowsOfDifferentHeightsStackWithoutGapsOrOverlap)
{
    adapter.measure = GetParam();
    // Uneven heights from 40 to 199: row 1 is 77, row 4 is 40 + 148 = 188, row 5 is 40 + 185 % 160
    // = 65.
    adapter.heightOf = [](int i) { return 40.0f + static_cast<float>((i * 37) % 160); };
    Fill(500);
    auto checkStacked = [&] {
        const auto& rows = list->BoundRows();
        // A failed ASSERT leaves just this lambda, which is enough to keep the loop below from
        // running on too few rows.
        ASSERT_GE(rows.size(), 3u);
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            ASSERT_EQ(rows[i].index + 1, rows[i + 1].index);
            auto [top, bottom] = CanvasSpan(*rows[i].view);
            auto [nextTop, nextBottom] = CanvasSpan(*rows[i + 1].view);
            // The height is looked up by the row's index, so a recycled view that kept its former
            // height is caught here.
            EXPECT_NEAR(bottom - top, adapter.heightOf(rows[i].index), 0.01f);
            EXPECT_NEAR(bottom, nextTop, 0.01f) << "between rows " << rows[i].index << " and " << rows[i + 1].index;
        }
        // The rows cover the whole view.
        EXPECT_LE(CanvasSpan(*rows.front().view).first, TOP + 0.01f);
        EXPECT_GE(CanvasSpan(*rows.back().view).second, BOTTOM - 0.01f);
    };
    checkStacked();
    EXPECT_NEAR(CanvasSpan(*list->BoundRows().front().view).first, TOP, 0.01f);
    // Down, then back up through rows first measured on the way.
    list->ScrollToItem(300);
    driver.Frames(1);
    checkStacked();
    int topRow = RowAtCanvas({ 360, TOP + 1.0f });
    for (int i = 0; i < 20; ++i) {
        driver.Wheel({ 360, 640 }, 1.0f);
        driver.Frames(1);
        // Checked after every turn, since each one may bring in rows whose heights had been
        // estimates until then.
        checkStacked();
    }
    EXPECT_LT(RowAtCanvas({ 360, TOP + 1.0f }), topRow);
}

INSTANTIATE_TEST_SUITE_P(Passes, ListViewSizing, ::testing::Values(false, true),
    [](const auto& info) { return std::string(info.param ? "MeasuredOnBind" : "OwnHeight"); });

TEST_F(ListViewTest, RowsMeasuredAboveTheViewDoNotMoveWhatIsShown)
{
    adapter.measure = true;
    // The true height is 80 more than the estimate, so each row newly measured above the view
    // changes the sum of heights over what is shown.
    adapter.heightOf = [](int) { return 180.0f; };
    list->SetEstimatedRowHeight(100.0f);
    Fill(500);
    list->ScrollToItem(250);
    driver.Frames(1);
    int shown = RowAtCanvas({ 360, TOP + 1.0f });
    // Entry 0 is row 249, bound for the margin above, which makes entry 1 row 250, the one
    // scrolled to.
    float shownTop = CanvasSpan(*list->BoundRows()[1].view).first;
    int shownIndex = list->BoundRows()[1].index;
    // Rows 249 and up were measured; scrolling up measures more above.
    driver.Wheel({ 360, 640 }, 2.0f);
    driver.Frames(1);
    EXPECT_LE(RowAtCanvas({ 360, TOP + 1.0f }), shown);
    for (const auto& row : list->BoundRows()) {
        if (row.index == shownIndex) {
            // The row moves down by the two wheel steps and nothing else. Without a correction to
            // the offset, each row measured above would push it a further 80.
            EXPECT_NEAR(CanvasSpan(*row.view).first, shownTop + 2.0f * ListView::WHEEL_STEP, 0.01f);
        }
    }
}

TEST_F(ListViewTest, InsertedAndRemovedRowsAreBoundAgainInPlace)
{
    Fill(20);
    adapter.count = 25;
    // Five rows go in before row 0. The checks follow without a frame, so the list must bind again
    // within the call.
    list->InsertItems(0, 5);
    EXPECT_EQ(list->ItemCount(), 25);
    EXPECT_EQ(list->BoundRows().front().index, 0);
    EXPECT_EQ(list->BoundRows().front().view->FindAs<TextView>("Text")->Text(), "0");
    adapter.count = 3;
    // Takes 22 of the 25 rows, from index 3 on, which leaves rows 0 to 2.
    list->RemoveItems(3, 22);
    EXPECT_EQ(list->BoundRows().size(), 3u);
    driver.Frames(1);
    // Three rows of 100 fit into the 800 in view, so the range is 0 and not negative.
    EXPECT_EQ(list->MaxScrollOffset(), 0.0);
    adapter.count = 0;
    list->ResetItems();
    EXPECT_TRUE(list->BoundRows().empty());
    int shown = 0;
    // Unbound views may stay in the content as spares, but they must be hidden, or old rows would
    // still show in an empty list.
    for (const auto& child : list->FindChild("Content")->Children())
        shown += child->IsVisible() ? 1 : 0;
    EXPECT_EQ(shown, 0);
}

}
