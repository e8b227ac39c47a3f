/*
 * Drives a link across the board by calling the pointer handlers and checks the chain, the badge,
 * the guide lines, sound and haptics. A test restores a known board, presses a block with
 * PointDown, extends or shortens the chain with PointEnter and, where it matters, ends it with
 * PointUp. The gestures of one test share one puzzle and layout, so a chain that is not released
 * has to be cleared by hand.
 */
#include "BoardFixture.h"
#include "RecordingFeedback.h"

namespace chainly {

class LinkGesture : public BoardFixture {
protected:
    LinkGesture() { puzzle->SetFeedback(&feedback); }
    std::vector<int> ChainCells() const
    {
        std::vector<int> cells;
        for (const Block* b : puzzle->selectedNumbers)
            cells.push_back(b->index);
        return cells;
    }
    RecordingFeedback feedback;
};

TEST_F(LinkGesture, ChainRulesDecideWhichBlockMayFollow)
{
    // path is what the finger crosses, chain what must be kept of it. One power higher is accepted
    // only from the third place on: 1, 1, 2 links whole, while 1, 2 stops after the first. Cells
    // count along rows of five, so 0 and 6 touch at a corner.
    const struct {
        const char* name;
        BoardPowers board;
        std::vector<int> path;
        std::vector<int> chain;
    } cases[] = {
        { "two equal then one more", With({ { 0, 1 }, { 1, 1 }, { 2, 2 } }), { 0, 1, 2 }, { 0, 1, 2 } },
        { "second block one more is refused", With({ { 0, 1 }, { 1, 2 } }), { 0, 1 }, { 0 } },
        { "two more is never accepted", With({ { 0, 1 }, { 1, 1 }, { 2, 3 } }), { 0, 1, 2 }, { 0, 1 } },
        { "two cells away in a row", With({ { 0, 1 }, { 2, 1 } }), { 0, 2 }, { 0 } },
        { "two cells away in a column", With({ { 0, 1 }, { 10, 1 } }), { 0, 10 }, { 0 } },
        { "diagonal neighbour", With({ { 0, 1 }, { 6, 1 } }), { 0, 6 }, { 0, 6 } },
        { "a step down is refused", With({ { 0, 2 }, { 1, 2 }, { 2, 1 } }), { 0, 1, 2 }, { 0, 1 } },
        { "equal powers keep going", With({ { 0, 3 }, { 1, 3 }, { 2, 3 }, { 7, 3 } }), { 0, 1, 2, 7 }, { 0, 1, 2, 7 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore(c.board);
        puzzle->PointDown(At(c.path[0]));
        for (std::size_t i = 1; i < c.path.size(); ++i)
            puzzle->PointEnter(At(c.path[i]));
        EXPECT_EQ(ChainCells(), c.chain);
        // No PointUp is sent, since releasing two or more blocks would start a merge.
        puzzle->selectedNumbers.clear();
    }
}

TEST_F(LinkGesture, BadgeShowsTheChainPowerAndTheCounter)
{
    Restore(With({ { 0, 1 }, { 1, 1 }, { 2, 2 } }));
    puzzle->PointDown(At(0));
    EXPECT_TRUE(layout.views.imageNextNumber->IsVisible());
    EXPECT_FALSE(layout.views.textScore->IsVisible());
    EXPECT_EQ(Text(layout.views.textNextNumber), "2");
    EXPECT_EQ(Text(layout.views.textLinkCount), "Combo\nx1");
    puzzle->PointEnter(At(1));
    EXPECT_EQ(Text(layout.views.textNextNumber), "4");
    puzzle->PointEnter(At(2));
    EXPECT_EQ(Text(layout.views.textNextNumber), "8");
    EXPECT_EQ(Text(layout.views.textLinkCount), "Combo\nx3");
    // The faces 2, 2 and 4 add up to 8, yet linkTotalValue is 6 here, so it must not be read as
    // the number on the badge. The colour goes with power 3, as 2^3 = 8.
    EXPECT_EQ(puzzle->linkTotalValue(), 6);
    EXPECT_EQ(layout.views.imageNextNumber->GetColor(), puzzle->ColorOf(3));
}

TEST_F(LinkGesture, TakingBackOnlyThroughTheSecondLastBlock)
{
    Restore(With({ { 0, 1 }, { 1, 1 }, { 2, 1 } }));
    Link({ 0, 1 });
    // Going back onto the second-last block drops the last one, and pickedObject and the badge
    // follow the new end.
    puzzle->PointEnter(At(0));
    EXPECT_EQ(ChainCells(), (std::vector<int> { 0 }));
    EXPECT_EQ(Text(layout.views.textNextNumber), "2");
    EXPECT_EQ(puzzle->pickedObject, &At(0));

    Link({ 0, 1, 2 });
    puzzle->PointEnter(At(0)); // not the second-last
    puzzle->PointEnter(At(2)); // the last itself
    EXPECT_EQ(ChainCells(), (std::vector<int> { 0, 1, 2 }));
    puzzle->PointEnter(At(1));
    EXPECT_EQ(ChainCells(), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(Text(layout.views.textNextNumber), "4");
}

TEST_F(LinkGesture, GuideLinesJoinTheLinkedBlocks)
{
    Restore(With({ { 0, 1 }, { 6, 1 } }));
    Link({ 0, 6 });
    const Block& first = At(0);
    EXPECT_TRUE(first.imageLine->IsVisible());
    // Neighbouring cells are 128 units apart on both axes, so the diagonal is about 181.
    EXPECT_NEAR(first.imageLine->Size().y, 128.0f * std::sqrt(2.0f), 0.01f);
    // Up and to the right: 45 degrees, turned a quarter for the line's own direction.
    EXPECT_FLOAT_EQ(first.imageLine->Rotation(), 135.0f);
    // Left is 180 degrees plus the quarter turn. Straight down is 270 plus 90 and stays 360 rather
    // than wrapping to 0.
    EXPECT_FLOAT_EQ(PuzzleManager::GetAngle({ 0, 0 }, { -1, 0 }), 270.0f);
    EXPECT_FLOAT_EQ(PuzzleManager::GetAngle({ 0, 0 }, { 0, -1 }), 360.0f);
}

TEST_F(LinkGesture, DraggingStretchesTheLineToTheFinger)
{
    Restore(With({ { 0, 1 } }));
    driver.Press(At(0).CanvasCenter());
    Vec2 finger = At(0).CanvasCenter() + Vec2 { 0.0f, -60.0f }; // canvas y runs down: the finger moves up
    driver.Move(finger);
    EXPECT_TRUE(At(0).imageLine->IsVisible());
    // The finger moves in canvas units but the line lies in the scaled board, hence the division.
    EXPECT_NEAR(At(0).imageLine->Size().y, 60.0f / BoardLayout::BOARD_SCALE, 0.5f);
    EXPECT_NEAR(At(0).imageLine->Rotation(), 180.0f, 0.01f);
    driver.Release(finger);
    EXPECT_FALSE(At(0).imageLine->IsVisible());
}

TEST_F(LinkGesture, MaxPowerShowsTheUnlimitedBadge)
{
    // Two blocks at the highest power still make 718, so the unlimited badge stays on as the chain
    // grows.
    Restore(With({ { 0, 718 }, { 1, 718 } }));
    puzzle->PointDown(At(0));
    EXPECT_TRUE(layout.views.objcNextUnlimited->IsVisible());
    EXPECT_FALSE(layout.views.textNextNumber->IsVisible());
    puzzle->PointEnter(At(1));
    EXPECT_TRUE(layout.views.objcNextUnlimited->IsVisible());

    Restore(With({ { 0, 1 } }));
    puzzle->PointDown(At(0));
    EXPECT_FALSE(layout.views.objcNextUnlimited->IsVisible());
    EXPECT_TRUE(layout.views.textNextNumber->IsVisible());
}

TEST_F(LinkGesture, NotesClimbAndHapticsFollowTheSetting)
{
    Restore(With({ { 0, 1 }, { 1, 1 }, { 2, 1 } }));
    // Starting at -1 makes the first note 0. Three blocks give three notes but two light pulses;
    // taking one back plays the next higher note with another pulse.
    puzzle->dragCount = -1;
    Link({ 0, 1, 2 });
    EXPECT_EQ(feedback.notes, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(feedback.light, 2);
    puzzle->PointEnter(At(1));
    EXPECT_EQ(feedback.notes.back(), 3);
    EXPECT_EQ(feedback.light, 3);

    record.isVibrationOn = false;
    puzzle->selectedNumbers.clear();
    Link({ 0, 1 });
    EXPECT_EQ(feedback.light, 3);
}

TEST_F(LinkGesture, PressesDuringABoardChangeDoNothing)
{
    Restore(With({ { 0, 1 }, { 1, 1 } }));
    // The two equal blocks would otherwise link, so the empty chain shows that the handlers stop
    // at this lock.
    puzzle->isMoving = true;
    puzzle->PointDown(At(0));
    puzzle->PointEnter(At(1));
    puzzle->PointUp(At(0));
    EXPECT_TRUE(feedback.notes.empty());
    EXPECT_TRUE(puzzle->selectedNumbers.empty());
    EXPECT_FALSE(layout.views.imageNextNumber->IsVisible());
}

TEST_F(LinkGesture, UndoModeTakesOnlyTheNote)
{
    Restore(With({ { 0, 1 } }));
    puzzle->isUsingUndo = true;
    puzzle->PointDown(At(0));
    EXPECT_EQ(feedback.notes.size(), 1u);
    EXPECT_TRUE(puzzle->selectedNumbers.empty());
    EXPECT_FALSE(layout.views.imageNextNumber->IsVisible());
}

TEST_F(LinkGesture, ATapWithoutALinkChangesNothing)
{
    Restore(With({ { 0, 1 } }));
    // Compared again after a full second, so that a late write would be noticed too.
    std::string before = record.PuzzleData().dump();
    puzzle->PointDown(At(0));
    puzzle->PointUp(At(0));
    EXPECT_TRUE(puzzle->selectedNumbers.empty());
    EXPECT_FALSE(puzzle->isMoving);
    EXPECT_TRUE(layout.views.textScore->IsVisible());
    EXPECT_FALSE(layout.views.imageNextNumber->IsVisible());
    Seconds(1.0);
    EXPECT_EQ(record.PuzzleData().dump(), before);
    EXPECT_EQ(record.endBlockReports, 0);
}

}

namespace chainly {

TEST_F(LinkGesture, LinkedBlocksWearARingUntilRelease)
{
    Restore(With({ { 0, 1 }, { 1, 1 }, { 2, 1 } }));
    Link({ 0, 1, 2 });
    EXPECT_TRUE(At(0).IsLinked());
    EXPECT_TRUE(At(2).IsLinked());
    EXPECT_FALSE(At(3).IsLinked());
    puzzle->PointEnter(At(1));
    EXPECT_FALSE(At(2).IsLinked());
    EXPECT_TRUE(At(1).IsLinked());
    // The chain is 0, 1 again, so this release starts a merge. No frame runs before the check: the
    // rings must go at the release itself.
    puzzle->PointUp(At(0));
    for (const Block* block : puzzle->Blocks())
        EXPECT_FALSE(block->IsLinked());
}

}
