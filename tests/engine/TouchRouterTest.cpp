/*
 * Drives presses, moves and releases through a headless stage and checks which view receives which
 * event, and in what order. The shared fixture builds two tiles that write their events to one
 * log, so a test can compare a whole gesture with a list of strings. Other tests add covers,
 * groups, lists or buttons on top and ask the router directly for its target. Together they pin
 * down hit testing, bubbling to a handler, the drag threshold and the rule for when a release
 * counts as a click.
 */
#include "engine/Button.h"
#include "engine/HeadlessDriver.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

// Two tiles side by side at canvas (260, 640) and (460, 640), 160 units wide, relaying every event to a log.
struct TwoTiles : ::testing::Test {
    // The driver is built from the stage, so the stage has to be declared before it.
    Stage stage;
    HeadlessDriver driver { stage };
    std::vector<std::string> log;
    ImageView* left { nullptr };
    ImageView* right { nullptr };

    // The handlers take the name by copy, because the string passed in is a temporary that is gone
    // once SetUp returns. A test may replace a handler afterwards, which also stops that event
    // from being logged.
    ImageView* MakeTile(const std::string& name, float x)
    {
        auto* tile = stage.Root().Add<ImageView>(name);
        tile->SetPosition({ x, 0 });
        tile->SetSize({ 160, 160 });
        tile->onPointerDown = [this, name](const TouchEvent&) { log.push_back("down " + name); };
        tile->onPointerEnter = [this, name](const TouchEvent&) { log.push_back("enter " + name); };
        tile->onPointerExit = [this, name](const TouchEvent&) { log.push_back("exit " + name); };
        tile->onDrag = [this, name](const TouchEvent&) { log.push_back("drag " + name); };
        tile->onPointerUp = [this, name](const TouchEvent&) { log.push_back("up " + name); };
        tile->onClick = [this, name](const TouchEvent&) { log.push_back("click " + name); };
        return tile;
    }
    void SetUp() override
    {
        left = MakeTile("L", -100);
        right = MakeTile("R", 100);
    }
    // Layout positions count from the canvas centre at x = 360, so -100 and 100 land on 260 and
    // 460. The tiles span 180 to 340 and 380 to 540, leaving a gap of 40 between them.
    static constexpr Vec2 LEFT { 260, 640 };
    static constexpr Vec2 RIGHT { 460, 640 };
};

}

TEST_F(TwoTiles, PressAndReleaseInPlaceClicks)
{
    driver.Tap(LEFT);
    EXPECT_EQ(log, (std::vector<std::string> { "enter L", "down L", "up L", "click L", "exit L" }));
}

TEST_F(TwoTiles, MovesBelowTheThresholdAreNotADrag)
{
    driver.Press(LEFT);
    driver.Move(LEFT + Vec2(5, 5)); // about 7 units: under the 10-unit threshold
    EXPECT_FALSE(stage.Touches().IsDragging());
    // 12 units from the press point passes the threshold and starts the drag, yet the pointer is
    // still over L, so the release below clicks as well.
    driver.Move(LEFT + Vec2(12, 0));
    EXPECT_TRUE(stage.Touches().IsDragging());
    driver.Release(LEFT + Vec2(12, 0));
    EXPECT_EQ(log, (std::vector<std::string> { "enter L", "down L", "drag L", "up L", "click L", "exit L" }));
}

TEST_F(TwoTiles, DraggingAcrossTilesEntersAndExitsAndDoesNotClick)
{
    driver.Drag(LEFT, RIGHT, 2);
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "enter L", "down L",  // press
            "exit L", "drag L",   // halfway: in the gap between the tiles
            "enter R", "drag L",  // over R; the drag stays with the pressed tile
            "up L", "exit R" })); // released over R: no click on L
}

TEST_F(TwoTiles, TopmostVisibleViewWinsAndHiddenOnesAreSkipped)
{
    // Added after the tiles, the cover is drawn over them and is asked first. It has the same
    // place and size as L.
    auto* cover = stage.Root().Add<ImageView>("Cover");
    cover->SetPosition({ -100, 0 });
    cover->SetSize({ 160, 160 });
    cover->onClick = [this](const TouchEvent&) { log.push_back("click Cover"); };
    EXPECT_EQ(stage.Touches().TargetAt(LEFT), cover);

    cover->SetVisible(false);
    EXPECT_EQ(stage.Touches().TargetAt(LEFT), left);

    // A label over a tile does not catch touches: the tile underneath gets them.
    cover->SetVisible(true);
    cover->SetTouchable(false);
    EXPECT_EQ(stage.Touches().TargetAt(LEFT), left);

    // A hidden parent hides its children from touches too.
    auto* group = stage.Root().Add<View>("Group");
    auto* child = group->Add<Button>("Child");
    child->SetPosition({ 100, 0 });
    EXPECT_EQ(stage.Touches().TargetAt(RIGHT), child);
    group->SetVisible(false);
    EXPECT_EQ(stage.Touches().TargetAt(RIGHT), right);
}

TEST_F(TwoTiles, TouchesBubbleFromAChildToTheNearestHandler)
{
    auto* text = left->Add<TextView>("Number", "2");
    auto* badge = left->Add<ImageView>("Badge"); // touchable, but handles nothing itself
    badge->SetSize({ 40, 40 });
    (void)text;
    // HitTest gives the topmost view under the point, whereas TargetAt climbs from there to the
    // first one that handles touches.
    EXPECT_EQ(stage.Touches().HitTest(LEFT), badge);
    EXPECT_EQ(stage.Touches().TargetAt(LEFT), left);
}

TEST_F(TwoTiles, ScaledAndRotatedViewsAreHitInTheirOwnShape)
{
    // The two probes fall at x = 295, inside the shrunken tile, and at x = 305, outside it but
    // still within its unscaled width.
    left->SetScale(0.5f); // now 80 wide: 220..300
    EXPECT_EQ(stage.Touches().TargetAt(LEFT + Vec2(35, 0)), left);
    EXPECT_EQ(stage.Touches().TargetAt(LEFT + Vec2(45, 0)), nullptr);
    // A view scaled to nothing covers no point, not even its own centre.
    left->SetScale(0.0f);
    EXPECT_EQ(stage.Touches().TargetAt(LEFT), nullptr);
    // Turned by 90 degrees, the 200 by 20 bar covers x 450 to 470 and y 540 to 740. Without the
    // rotation both answers below would be the other way round.
    right->SetSize({ 200, 20 });
    right->SetRotation(90.0f); // a tall thin bar
    EXPECT_EQ(stage.Touches().TargetAt(RIGHT + Vec2(0, 80)), right);
    EXPECT_EQ(stage.Touches().TargetAt(RIGHT + Vec2(80, 0)), nullptr);
}

TEST_F(TwoTiles, ClickOnlyWhenReleasedOnThePressedView)
{
    driver.Press(LEFT);
    driver.Move(RIGHT);
    driver.Move(LEFT); // back over the pressed tile
    // Only the view under the pointer at release decides the click, so the detour over R does not
    // cancel it. The exit comes last, after the click.
    driver.Release(LEFT);
    EXPECT_EQ(log.back(), "exit L");
    EXPECT_NE(std::find(log.begin(), log.end(), "click L"), log.end());
}

TEST_F(TwoTiles, ADragHandlerAboveThePressedViewTakesOverTheTouch)
{
    // A list that scrolls: its row is a button, the list handles the drag.
    auto* list = stage.Root().Add<ImageView>("List");
    list->SetSize({ 400, 400 });
    // 400 units up puts the list at canvas y 40 to 440, clear of the tiles, so they take no part
    // in this gesture.
    list->SetPosition({ 0, 400 });
    int dragged = 0;
    list->onDrag = [&](const TouchEvent&) { ++dragged; };
    auto* row = list->Add<Button>("Row");
    bool clicked = false, rowUp = false;
    row->SetOnClick([&] { clicked = true; });
    row->onPointerUp = [&](const TouchEvent&) { rowUp = true; };
    Vec2 at = row->CanvasCenter();

    driver.Tap(at);
    EXPECT_TRUE(clicked);

    clicked = false;
    driver.Press(at);
    EXPECT_TRUE(row->IsHeld());
    // 30 units passes the threshold, and the touch goes from the row to the list. The row is told
    // with a pointer up, so it does not stay held.
    driver.Move(at + Vec2(0, 30));
    EXPECT_TRUE(rowUp);
    EXPECT_FALSE(row->IsHeld());
    driver.Move(at);
    // The release is over the row again, but the row lost the touch when the drag began and does
    // not click. Both moves reached the list, including the one that started the drag.
    driver.Release(at);
    EXPECT_FALSE(clicked);
    EXPECT_EQ(dragged, 2);
}

TEST_F(TwoTiles, AViewDestroyedMidPressGetsNothingMore)
{
    // Replaces the logging handler, which is why no "down L" appears. The view goes away inside
    // its own callback, and the router must drop it for the drag, up, click and exit that would
    // follow.
    left->onPointerDown = [this](const TouchEvent&) { left->Destroy(); };
    driver.Press(LEFT);
    driver.Move(LEFT + Vec2(30, 0));
    driver.Release(LEFT + Vec2(30, 0));
    stage.Frame(0.0);
    EXPECT_EQ(log, std::vector<std::string> { "enter L" });
}

TEST_F(TwoTiles, DisabledButtonSwallowsTheTapWithoutClicking)
{
    auto* button = stage.Root().Add<Button>("Ok");
    button->SetPosition(left->Position());
    int clicks = 0;
    button->SetOnClick([&] { ++clicks; });
    // A disabled button still catches the touch. If it let the tap through, the tile beneath would
    // fill the log.
    button->SetInteractable(false);
    driver.Tap(LEFT);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(log.empty());
    button->SetInteractable(true);
    driver.Tap(LEFT);
    EXPECT_EQ(clicks, 1);
}

}
