/*
 * Builds small view trees and checks where they lie, how they are found and drawn, and when they
 * are freed. Layout coordinates start at an anchor with y pointing up, whereas canvas coordinates
 * start at the top left of a 720 by 1280 area with y pointing down. Painting goes to a recording
 * painter, whose list of operations is then inspected. Destroying a view takes two steps: it
 * leaves the tree and empties its references at once, and its memory goes at the end of its own
 * stage's frame.
 */
#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "engine/RecordingPainter.h"
#include "engine/Stage.h"
#include "engine/TextView.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

// Allows a thousandth of a unit, because rotation and scaling leave rounding errors that an exact
// comparison would reject.
void ExpectNear(Vec2 actual, Vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}

TEST(View, LayoutPositionsMapToTheCanvas)
{
    Stage stage;
    struct Case {
        const char* what;
        Vec2 anchor, pivot, position, size, scale;
        float rotation;
        Vec2 localPoint, canvas;
    };
    // The scaled point (10, 10) becomes (20, 30), which is 20 right and 30 up from the centre:
    // (380, 610). The rotated point (10, 0) turns to (0, 10), ten units up: (360, 630). With
    // anchor and pivot both at the top left, the position (10, -20) is the corner itself at (10,
    // 20).
    const Case cases[] = {
        { "centre of the canvas", { 0.5f, 0.5f }, { 0.5f, 0.5f }, {}, { 100, 100 }, { 1, 1 }, 0, {}, { 360, 640 } },
        { "y points up", { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0, 493 }, { 100, 100 }, { 1, 1 }, 0, {}, { 360, 147 } },
        { "anchored to the top edge", { 0.5f, 1.0f }, { 0.5f, 0.5f }, { 0, -40 }, { 100, 100 }, { 1, 1 }, 0, {}, { 360, 40 } },
        { "top-left anchor and pivot", { 0.0f, 1.0f }, { 0.0f, 1.0f }, { 10, -20 }, { 100, 50 }, { 1, 1 }, 0, {}, { 10, 20 } },
        { "scale about the pivot", { 0.5f, 0.5f }, { 0.5f, 0.5f }, {}, { 100, 100 }, { 2, 3 }, 0, { 10, 10 }, { 380, 610 } },
        { "rotation counter-clockwise", { 0.5f, 0.5f }, { 0.5f, 0.5f }, {}, { 100, 100 }, { 1, 1 }, 90, { 10, 0 }, { 360, 630 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        View* child = stage.Root().Add<View>("Child");
        child->SetAnchor(c.anchor);
        child->SetPivot(c.pivot);
        child->SetPosition(c.position);
        child->SetSize(c.size);
        child->SetScale(c.scale);
        child->SetRotation(c.rotation);
        ExpectNear(child->LocalToCanvasPoint(c.localPoint), c.canvas);
        // Maps the expected canvas point back, so the inverse is checked against the table and not
        // against the result above.
        ExpectNear(child->CanvasToLocal(c.canvas), c.localPoint);
        child->Destroy();
    }
}

TEST(View, ChildrenFollowTheirParentsPivotAndTransform)
{
    Stage stage;
    View* board = stage.Root().Add<View>("Board");
    board->SetPosition({ 0, 45 });
    board->SetScale(0.5f);
    View* cell = board->Add<View>("Cell");
    cell->SetPosition({ 128, -403 });
    // The parent's scale applies to the child's offset, giving 128 * 0.5 = 64 and -403 * 0.5 =
    // -201.5. The board's own 45 is added unscaled.
    ExpectNear(cell->LocalToCanvasPoint({}), Canvas::FromLayout({ 64, 45 - 201.5f }));
}

TEST(View, FindsByNameAndPath)
{
    View root("Root");
    View* popup = root.Add<View>("Popup");
    View* ok = popup->Add<View>("ButtonOk");
    View* deep = ok->Add<TextView>("Label");
    // Find follows the path one name at a time, and an empty path finds nothing. FindChild looks
    // at direct children only, while FindDescendant reaches deeper levels. FindAs also gives null
    // when the view exists but has another type.
    EXPECT_EQ(root.Find("Popup/ButtonOk/Label"), deep);
    EXPECT_EQ(root.Find("Popup/Missing"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_EQ(root.FindChild("ButtonOk"), nullptr);
    EXPECT_EQ(root.FindDescendant("ButtonOk"), ok);
    EXPECT_EQ(root.FindAs<TextView>("Popup/ButtonOk/Label"), deep);
    EXPECT_EQ(root.FindAs<ImageView>("Popup/ButtonOk/Label"), nullptr);
}

TEST(View, SiblingOrderIsDrawOrder)
{
    View root;
    auto* a = root.Add<TextView>("A", "a");
    auto* b = root.Add<TextView>("B", "b");
    root.Add<TextView>("C", "c");
    // Moving A to the end gives B, C, A. The index 99 is past the end and counts as the last
    // place, which gives C, A, B.
    a->SetAsLastSibling();
    b->SetSiblingIndex(99);
    RecordingPainter painter;
    root.PaintTree(painter, 1.0f);
    ASSERT_EQ(painter.Ops().size(), 3u);
    EXPECT_EQ(painter.Ops()[0].text, "c");
    EXPECT_EQ(painter.Ops()[1].text, "a");
    EXPECT_EQ(painter.Ops()[2].text, "b");
    b->SetAsFirstSibling();
    EXPECT_EQ(b->SiblingIndex(), 0);
}

TEST(View, DestroyEmptiesReferencesAtOnceAndFreesAtTheEndOfTheFrame)
{
    Stage stage;
    View* popup = stage.Root().Add<View>("Popup");
    View* child = popup->Add<View>("Child");
    // These references do not keep the views alive. Destroying the popup must empty the child's as
    // well as its own.
    ViewRef popupRef = popup->WeakRef(), childRef = child->WeakRef();
    bool ranAfterDestroy = false;
    auto* button = popup->Add<ImageView>("Close");
    // The button destroys its own parent while its click handler is still running, so the handler
    // and its captures have to survive until it returns.
    button->onClick = [&, button](const TouchEvent&) {
        button->Parent()->Destroy();
        // Still safe to touch ourselves until the frame ends.
        ranAfterDestroy = button->Name() == "Close";
    };
    stage.Touches().Press(button->CanvasCenter());
    stage.Touches().Release(button->CanvasCenter());
    EXPECT_TRUE(ranAfterDestroy);
    EXPECT_FALSE(popupRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(stage.Root().FindChild("Popup"), nullptr);
    // From here on the raw pointers to the popup, its child and the button are dangling.
    stage.Frame(0.0); // frees it; ASan would catch a use after this
    EXPECT_EQ(stage.Root().ChildCount(), 0u);
}

TEST(View, AnotherStagesFrameLeavesThisStagesDestroyedViewsAlone)
{
    Stage stage, other;
    View* popup = stage.Root().Add<View>("Popup");
    auto* button = popup->Add<ImageView>("Close");
    bool ranAfterOtherFrame = false;
    button->onClick = [&, button](const TouchEvent&) {
        button->Parent()->Destroy();
        // Ends a frame on an unrelated stage in the middle of the callback. If both stages shared
        // one list of destroyed views, this would free the button whose handler is running.
        other.Frame(0.0);
        // Freed only at the end of this stage's frame; ASan would catch an earlier free.
        ranAfterOtherFrame = button->Name() == "Close";
    };
    stage.Touches().Press(button->CanvasCenter());
    stage.Touches().Release(button->CanvasCenter());
    EXPECT_TRUE(ranAfterOtherFrame);
    stage.Frame(0.0);
    EXPECT_EQ(stage.Root().ChildCount(), 0u);
}

TEST(View, PaintingHonoursVisibilityAlphaAndClips)
{
    View root;
    root.SetSize({ 720, 1280 });
    auto* group = root.Add<View>("Group");
    group->SetAlpha(0.5f);
    auto* tile = group->Add<ImageView>("Tile");
    tile->SetColor(Color(1, 0, 0, 0.8f));
    tile->SetCornerRadius(12);
    auto* hidden = group->Add<ImageView>("Hidden");
    hidden->SetVisible(false);
    auto* list = root.Add<View>("List");
    list->SetSize({ 200, 100 });
    list->SetClipChildren(true);
    list->Add<TextView>("Row", "row");
    auto* bar = root.Add<ImageView>("Bar");
    bar->SetSize({ 200, 20 });
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.25f);

    RecordingPainter painter;
    // Turns recorded bounds into canvas coordinates, which the numbers below rely on.
    painter.SetBaseTransform(Canvas::FromLayoutTransform());
    root.PaintTree(painter, 1.0f);
    // The tile and the bar are the two rectangles, and the hidden view adds none. The assertion
    // stops the test before the list is indexed.
    ASSERT_EQ(painter.Count(RecordingPainter::Kind::RoundedRect), 2u);
    const auto& tileOp = painter.Ops()[0];
    // The group's alpha multiplies the tile's own: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(tileOp.color.a, 0.4f);
    EXPECT_FLOAT_EQ(tileOp.cornerRadius, 12.0f);
    // The tile was given no size and is 100 by 100 around the centre, so its corner is at 360 - 50
    // and 640 - 50.
    EXPECT_FLOAT_EQ(tileOp.bounds.x0, 310.0f);
    EXPECT_FLOAT_EQ(tileOp.bounds.y0, 590.0f);
    const auto* row = painter.FindText("row");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->clip.has_value());
    // The clip is the 200 by 100 list around the centre, from (260, 590) to (460, 690).
    EXPECT_FLOAT_EQ(row->clip->x0, 260.0f);
    EXPECT_FLOAT_EQ(row->clip->y1, 690.0f);
    const auto& barOp = painter.Ops().back();
    ASSERT_TRUE(barOp.clip.has_value());
    // A partial horizontal fill is done by clipping, and 200 * 0.25 leaves 50 units visible.
    EXPECT_FLOAT_EQ(barOp.clip->x1 - barOp.clip->x0, 50.0f) << "a quarter of the bar shows";
}

TEST(View, RadialFillCoversItsShareOfTheRectangle)
{
    View root;
    auto* timer = root.Add<ImageView>("Timer");
    timer->SetSize({ 100, 100 });
    timer->SetFillMethod(FillMethod::Radial360);
    for (float amount : { 0.0f, 0.25f, 1.0f }) {
        timer->SetFillAmount(amount);
        // A new painter for each amount keeps operations of the previous round out of the bounds
        // below.
        RecordingPainter painter;
        root.PaintTree(painter, 1.0f);
        // Nothing at all is drawn for an empty fill, and a full one is a single ordinary rounded
        // rectangle.
        if (amount == 0.0f) {
            EXPECT_TRUE(painter.Ops().empty());
        } else if (amount == 1.0f) {
            EXPECT_EQ(painter.Count(RecordingPainter::Kind::RoundedRect), 1u);
        } else {
            // A quarter clockwise from the top: the upper right quadrant.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            // The wedge may be recorded as several operations, so their bounds are merged into one
            // box. No base transform is set here, so y still points up and the upper right
            // quadrant runs from 0 to 50 on both axes.
            for (const auto& op : painter.Ops()) {
                x0 = std::min(x0, op.bounds.x0);
                y0 = std::min(y0, op.bounds.y0);
                x1 = std::max(x1, op.bounds.x1);
                y1 = std::max(y1, op.bounds.y1);
            }
            EXPECT_NEAR(x0, 0, 1e-3);
            EXPECT_NEAR(y0, 0, 1e-3);
            EXPECT_NEAR(x1, 50, 1e-3);
            EXPECT_NEAR(y1, 50, 1e-3);
        }
    }
}

}
