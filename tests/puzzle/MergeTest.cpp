/*
 * Plays merges on a full board and follows them from release to rest: slides, score, refill and
 * save, then rewards, popups or the out-of-move flow. Play links the cells, releases and lets time
 * pass; tests that look inside the animation release by hand and step the clock. Popups go through
 * hooks on flow, which a test fills to record the call and to answer it. Blocks are reused after a
 * merge, so a pointer taken earlier follows the block, while At looks up whichever block is in the
 * cell now.
 */
#include "BoardFixture.h"
#include "RecordingFeedback.h"
#include "RecordingFlow.h"

#include "puzzle/ExplosionEffect.h"

#include <cmath>

namespace chainly {

class Merge : public BoardFixture {
protected:
    Merge()
    {
        puzzle->SetFeedback(&feedback);
        puzzle->SetFlow(&flow);
    }
    RecordingFeedback feedback;
    RecordingFlow flow;
};

TEST_F(Merge, TwoBlocksMakeTheNextPowerAndScoreIt)
{
    BoardPowers before = With({ { 0, 1 }, { 1, 1 } });
    Restore(before);
    // Taken before the move, since afterwards another block stands on cell 0.
    Block* leaving = &At(0);
    Play({ 0, 1 });

    BoardPowers after = puzzle->BoardFromBlocks();
    // The chain ends on cell 1, so the merged block stands there: 2 + 2 = 4, which is power 2 and
    // also the score.
    EXPECT_EQ(after[1], 2);
    EXPECT_EQ(puzzle->currentScore, 4.0);
    EXPECT_EQ(record.CurrentScore(), 4.0);
    EXPECT_EQ(record.seasonScore(), 4.0);
    EXPECT_EQ(record.seasonReported, 4.0);
    EXPECT_EQ(record.BestScoreRecord(), 4.0);
    EXPECT_EQ(Text(layout.views.textScore), "4");
    EXPECT_EQ(Text(layout.views.textBestScore), "4");
    // Column 0 closed up from the bottom; the block that left came back on top with a new power.
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(after[static_cast<std::size_t>(5 * row)], before[static_cast<std::size_t>(5 * (row + 1))]) << row;
    EXPECT_EQ(leaving->index, 35);
    // With a spawn base of 0 a new power lies between 1 and 6.
    EXPECT_GE(leaving->power, 1);
    EXPECT_LE(leaving->power, 6);
    EXPECT_EQ(leaving->Position(), Vec2(BoardGeometry::ColumnX(0), BoardGeometry::RowY(7)));
    // Saved, reported, snapshot of the board before the move.
    EXPECT_EQ(record.PuzzleData().dump(), BoardSave::Print(after));
    EXPECT_EQ(record.PrePuzzleData().dump(), BoardSave::Print(before));
    EXPECT_EQ(record.PreCurrentScore(), 0.0);
    EXPECT_GE(record.endBlockReports, 1);
    EXPECT_FALSE(puzzle->isMoving);
    EXPECT_TRUE(puzzle->selectedNumbers.empty());
    EXPECT_EQ(puzzle->pickedObject, nullptr);
    EXPECT_EQ(puzzle->MovesDone(), 1);
    EXPECT_EQ(feedback.medium, 1);
}

TEST_F(Merge, VerticalChainFallsTwoRowsAndTheSecondEntryLandsLate)
{
    Restore(With({ { 0, 1 }, { 5, 1 }, { 10, 2 } }));
    Block* first = &At(0);
    Block* second = &At(5);
    Block* merged = &At(10);
    // 2 + 2 + 4 = 8 is power 3, made in cell 10. The two cells below it are freed, so it falls to
    // cell 0, and the freed blocks come in on top in link order, to rows 6 and 7.
    Link({ 0, 5, 10 });
    puzzle->PointUp(At(0));
    int frames = 0;
    // The frame limit turns a lock that never opens into a failed check instead of an endless
    // loop.
    while (puzzle->isMoving && frames < 300) {
        driver.Frames(1);
        ++frames;
    }
    ASSERT_FALSE(puzzle->isMoving);
    EXPECT_EQ(merged->index, 0);
    EXPECT_EQ(merged->power, 3);
    EXPECT_EQ(first->index, 30);
    EXPECT_EQ(second->index, 35);
    // The end step ran after 0.3 s of refill while the one-row entry (0.15 s late, 0.3 s long) still moves.
    EXPECT_TRUE(stage.Tweens().IsTweening(*second));
    EXPECT_GT(second->Position().y, BoardGeometry::RowY(7) + 1.0f);
    // The late entry lands 0.45 s after the refill starts and about 0.3 s have passed, so 0.2 s is
    // enough.
    Seconds(0.2);
    EXPECT_FLOAT_EQ(second->Position().y, BoardGeometry::RowY(7));
    EXPECT_FLOAT_EQ(first->Position().y, BoardGeometry::RowY(6));
    EXPECT_FLOAT_EQ(merged->Position().y, BoardGeometry::RowY(0));
}

TEST_F(Merge, MergeTimingFollowsTheSlidesAndThePause)
{
    Restore(With({ { 0, 1 }, { 1, 1 }, { 2, 1 } }));
    Link({ 0, 1, 2 });
    puzzle->PointUp(At(0));
    // Two slides of 0.12 s, the merge step, 0.1 s: 0.34 s eased as one timeline by moveCurve
    // (slow start), so the merge step at 0.24 s of timeline comes at about 0.286 s.
    Seconds(0.265);
    EXPECT_EQ(puzzle->currentScore, 0.0);
    Seconds(0.035);
    // Three 2s add up to 6, and the merge rounds up to the next power of two, 8.
    EXPECT_EQ(puzzle->currentScore, 8.0);
    EXPECT_TRUE(puzzle->isMoving);
    // The refill starts when the timeline ends at 0.34 s: the board is saved then.
    int writes = record.puzzleDataWrites;
    // 0.265 + 0.035 + 0.06 = 0.36 s, just past the end of the timeline.
    Seconds(0.06);
    EXPECT_EQ(record.puzzleDataWrites, writes + 1);
}

TEST_F(Merge, ComboRewardsCoinsCheersAndMissions)
{
    const struct {
        std::vector<int> chain;
        int coins;
        int cheer;
        std::vector<int> missions;
    } cases[] = {
        { { 0, 1, 2, 3, 4, 9 }, 1, 0, { 6, 6, 6, 0, 0, 0, 0, 0 } },
        { { 0, 1, 2, 3, 4, 9, 8, 7, 6, 5, 10 }, 5, 4, { 11, 11, 11, 0, 0, 0, 1, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain.size());
        // The checkerboard has no move of its own; the path is carved into it with power 1.
        BoardPowers board = Checkerboard();
        for (int cell : c.chain)
            board[static_cast<std::size_t>(cell)] = 1;
        // Both cases share one record, so coins and missions start again from zero.
        record.SetCoinCount(0);
        record.SetGetCoin(0);
        record.SetMissionData(nlohmann::json::array({ 0, 0, 0, 0, 0, 0, 0, 0 }));
        Restore(board);
        Block* last = &At(c.chain.back());
        puzzle->PointDown(At(c.chain[0]));
        for (std::size_t i = 1; i < c.chain.size(); ++i)
            puzzle->PointEnter(At(c.chain[i]));
        ASSERT_EQ(puzzle->selectedNumbers.size(), c.chain.size());
        puzzle->PointUp(At(c.chain[0]));
        // Six blocks make five slides, 0.6 s, plus 0.05 s: the merge step has run, but the coin
        // animation has not ended.
        Seconds(0.12 * static_cast<double>(c.chain.size() - 1) + 0.05);
        View* cheer = layout.views.parentTextCheer->ChildAt(static_cast<std::size_t>(c.cheer));
        EXPECT_TRUE(cheer->IsVisible());
        EXPECT_TRUE(last->textCombo->IsVisible());
        EXPECT_EQ(last->textCombo->Text(), "Combo x" + std::to_string(c.chain.size()));
        EXPECT_EQ(record.MissionData().dump(), nlohmann::json(c.missions).dump());
        EXPECT_EQ(record.CoinCount(), 0); // paid when the coin animation ends
        Seconds(3.0);
        EXPECT_EQ(record.CoinCount(), c.coins);
        EXPECT_EQ(record.GetCoin(), c.coins);
        EXPECT_EQ(Text(layout.views.textCoinCount), std::to_string(c.coins));
        EXPECT_FALSE(cheer->IsVisible());
        EXPECT_FALSE(puzzle->isMoving);
    }
}

TEST_F(Merge, FirstNineOpensTheHighBlockAfterTheExplosion)
{
    std::vector<std::pair<int, int>> highBlocks;
    flow.highBlock = [&](int power, int start) { highBlocks.emplace_back(power, start); };
    Restore(With({ { 0, 8 }, { 1, 8 } }), 8);
    // 256 + 256 = 512 is power 9, above the restored best of 8. After 0.9 s the explosion is
    // showing and the popup is still to come.
    Play({ 0, 1 }, 0.9);
    EXPECT_EQ(puzzle->bestPower, 9);
    EXPECT_EQ(record.CurrentBestPower(), 9);
    EXPECT_EQ(record.BestPowerRecord(), 9);
    EXPECT_EQ(feedback.mergeBest, 1);
    EXPECT_EQ(puzzle->nextStartPower, 0);
    EXPECT_TRUE(layout.views.objcExplosion->IsVisible());
    EXPECT_TRUE(highBlocks.empty());
    Seconds(1.2);
    ASSERT_EQ(highBlocks.size(), 1u);
    EXPECT_EQ(highBlocks[0], std::make_pair(9, 0));
    // From best power 9 on, the best block wears the cover.
    EXPECT_TRUE(At(1).IsBestCover());
    EXPECT_EQ(puzzle->itemNeedCoinCount, 100);
    EXPECT_EQ(puzzle->videoRewardCoinCount, 125);
}

TEST_F(Merge, NewBestTwelveWithABetterScoreSharesFirst)
{
    std::vector<std::string> calls;
    // The high block popup is expected after sharing is over, so this hook closes at once.
    flow.share = [&](std::function<void()> close) {
        calls.push_back("share");
        close();
    };
    flow.highBlock = [&](int power, int start) {
        calls.push_back("high " + std::to_string(power) + " " + std::to_string(start));
    };
    Restore(With({ { 0, 11 }, { 1, 11 } }), 11);
    Play({ 0, 1 }, 3.0);
    // The popup is given the base from before the move, 0, while the manager and the record end on
    // the new base, 1.
    EXPECT_EQ(calls, (std::vector<std::string> { "share", "high 12 0" }));
    EXPECT_EQ(puzzle->nextStartPower, 1);
    EXPECT_EQ(record.NextStartPower(), 1);
    EXPECT_EQ(puzzle->itemNeedCoinCount, 150);
}

TEST_F(Merge, BlocksNextToTheBestOfferTheDoubleBlock)
{
    // The best is 12: 10 + 10 makes 11, one below it, and 11 + 11 makes 12, equal to it. The flag
    // in the offer tells the two apart.
    const struct {
        int power;
        bool isSameHigh;
    } cases[] = { { 10, false }, { 11, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        std::vector<std::pair<bool, int>> offers;
        flow.doubleBlock = [&](bool same, int power, std::function<void()>, std::function<void()> close) {
            offers.emplace_back(same, power);
            close();
        };
        Restore(With({ { 0, c.power }, { 1, c.power } }), 12);
        Play({ 0, 1 });
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0], std::make_pair(c.isSameHigh, c.power + 1));
        EXPECT_TRUE(puzzle->selectedNumbers.empty());
    }
}

TEST_F(Merge, RaiseToBestTurnsTheBlockIntoTheBest)
{
    flow.doubleBlock = [&](bool, int, std::function<void()> getDouble, std::function<void()>) { getDouble(); };
    Restore(With({ { 0, 10 }, { 1, 10 } }), 12);
    Play({ 0, 1 });
    Seconds(1.0);
    EXPECT_EQ(At(1).power, 12);
    EXPECT_EQ(puzzle->saveData()[1], 12);
    // The merge to 11 scores 2048, and the raise to 12 adds 4096 on top.
    EXPECT_EQ(puzzle->currentScore, 2048.0 + 4096.0);
    EXPECT_EQ(record.PuzzleData().dump(), BoardSave::Print(puzzle->BoardFromBlocks()));
    EXPECT_TRUE(At(1).IsBestCover());
}

TEST_F(Merge, AtTheCapTwoBlocksStayAtTheCap)
{
    std::vector<std::pair<int, int>> highBlocks;
    flow.highBlock = [&](int power, int start) { highBlocks.emplace_back(power, start); };
    // Far above 2^718, about 1.4e216, so this move is no score record.
    record.SetBestScoreRecord(1e300);
    Restore(With({ { 0, 718 }, { 1, 718 } }), 718, 0, 702);
    Play({ 0, 1 }, 3.0);
    EXPECT_EQ(At(1).power, 718);
    EXPECT_TRUE(At(1).objcUnlimited->IsVisible());
    // The best power does not rise here, yet a merge at the cap still opens the popup.
    ASSERT_EQ(highBlocks.size(), 1u);
    EXPECT_EQ(highBlocks[0], std::make_pair(718, 702));
}

TEST_F(Merge, NumberLogCountsFromTierOne)
{
    const struct {
        int power;
        int type;
    } counted[] = { { 10, 0 }, { 19, 0 }, { 20, 1 }, { 718, 71 } };
    for (const auto& c : counted) {
        // Powers 10 and 19 share type 0, so the count is read again before each call.
        int before = record.GetNumTypeCount(c.type);
        puzzle->SetNumberLog(c.power);
        EXPECT_EQ(record.GetNumTypeCount(c.type), before + 1) << c.power;
    }
    // The first record already holds counts, so a second manager gets an unused one. Power 9 has
    // no type and must leave it untouched.
    MemoryPuzzleRecord fresh;
    Wallet freshWallet { fresh };
    MissionCounter freshMissions { fresh };
    PuzzleManager other(scope, fresh, fresh, random, freshWallet, freshMissions);
    other.SetNumberLog(9);
    for (int type = 0; type < 100; ++type)
        EXPECT_EQ(fresh.GetNumTypeCount(type), 0);
}

TEST_F(Merge, RisenSpawnRangeDropsTheLowBlocksWhenNoPopupIsShown)
{
    // Best 11 → 12 lifts the spawn base from 0 to 1: every 2 leaves and comes back from 4 up.
    Restore(With({ { 0, 11 }, { 1, 11 } }), 11);
    // The long run covers the merge, its refill and then the removal with a refill of its own.
    Play({ 0, 1 }, 4.0);
    EXPECT_EQ(puzzle->nextStartPower, 1);
    BoardPowers board = puzzle->BoardFromBlocks();
    for (int p : board)
        EXPECT_GE(p, 2);
    EXPECT_FALSE(puzzle->isMoving);
    EXPECT_TRUE(record.isSaveData);
    EXPECT_EQ(record.PuzzleData().dump(), BoardSave::Print(board));
    EXPECT_FALSE(layout.views.objcExplosion->IsVisible());
}

TEST_F(Merge, EveryListenerHearsTheSettledMoveOnce)
{
    std::vector<std::string> heard;
    // Declared after heard, so the connections are cut before the list they write to is destroyed.
    std::vector<ScopedConnection> connections;
    connections.emplace_back(puzzle->moveResolved.Connect([&] { heard.push_back("review"); }));
    connections.emplace_back(puzzle->moveResolved.Connect([&] { heard.push_back("coin break"); }));
    connections.emplace_back(puzzle->seasonReported.Connect([&](int result) { heard.push_back("season " + std::to_string(result)); }));
    connections.emplace_back(missions.missionsChanged.Connect([&] { heard.push_back("missions"); }));
    Restore(With({ { 0, 1 }, { 1, 1 } }));
    Play({ 0, 1 });
    // The season answer and the missions come first, then moveResolved calls its two listeners in
    // the order they connected.
    EXPECT_EQ(heard, (std::vector<std::string> { "season 10000", "missions", "review", "coin break" }));
    EXPECT_EQ(puzzle->MovesDone(), 1);
}

TEST_F(Merge, NoMoveLeftOpensTheOutOfMoveFlow)
{
    int outOfMove = 0;
    ScopedConnection heard = puzzle->outOfMove.Connect([&] { ++outOfMove; });
    Restore(Checkerboard());
    EXPECT_TRUE(puzzle->CheckGameOver());
    // The end step is called directly, so the lock it has to open is set first.
    puzzle->isMoving = true;
    bool ended = false;
    puzzle->EndMoveBlock(false, [&] { ended = true; });
    driver.Frames(1);
    EXPECT_EQ(outOfMove, 1);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(puzzle->isMoving);
}

TEST_F(Merge, OffersCarryTheColourTableAndTheirCoinsReachTheToast)
{
    std::vector<int> toasts;
    ScopedConnection toast = puzzle->coinsRewarded.Connect([&](int n) { toasts.push_back(n); });
    flow.doubleBlock = [&](bool, int, std::function<void()>, std::function<void()> close) { close(); };
    Restore(With({ { 0, 10 }, { 1, 10 } }), 12);
    Play({ 0, 1 });
    ASSERT_EQ(flow.colorCounts.size(), 1u);
    EXPECT_EQ(flow.colorCounts[0], puzzle->blockColor.size());
    // The reward callback outlives the closed popup. It is checked first, as calling an empty
    // std::function throws.
    ASSERT_TRUE(flow.lastGetReward);
    flow.lastGetReward(120);
    EXPECT_EQ(toasts, (std::vector<int> { 120 }));
}

}
