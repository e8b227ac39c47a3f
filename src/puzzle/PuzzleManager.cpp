/*
 * Runs the number board. A press starts a chain, entered blocks extend it or take it back, and the
 * release plans the merge and hands it to the merge animator; EndMoveBlock plans the refill, drops
 * the views and checks for game over. m_chain (cells) and selectedNumbers (views) describe the
 * same chain and must change together. m_board holds the powers and which view stands on which
 * cell, while PuzzleRecord receives the board, scores and undo state. isMoving shuts out the
 * gesture during a change, so a path that sets it must reach code that clears it.
 */
#include "puzzle/PuzzleManager.h"

#include "engine/Scope.h"
#include "engine/Sequence.h"
#include "engine/Stage.h"
#include "platform/Log.h"
#include "puzzle/Block.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BoardSave.h"
#include "puzzle/BurstEffect.h"
#include "puzzle/ChainRules.h"
#include "puzzle/ContinueRenewal.h"
#include "puzzle/ExplosionEffect.h"
#include "puzzle/GameOverCheck.h"
#include "puzzle/ItemPrices.h"
#include "puzzle/LinkNotes.h"
#include "puzzle/LowNumberRemoval.h"
#include "puzzle/MergePlanner.h"
#include "puzzle/MergeScoring.h"
#include "puzzle/PuzzleFeedback.h"
#include "data/MoveReports.h"
#include "data/PuzzleRecord.h"
#include "puzzle/RefillPlanner.h"
#include "puzzle/SpawnRules.h"
#include "puzzle/Static.h"
#include "puzzle/UndoSnapshot.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"

#include <algorithm>
#include <cmath>

namespace chainly {

namespace {

    constexpr float POP_SCALE_SECONDS { 0.2f };
    // As long as the two 0.2 s halves of a pop together, so the delayed save falls at about the
    // end of the animation.
    constexpr double SAVE_DELAY_REAL { 0.4 };

    double Pow2(int power) { return std::ldexp(1.0, power); }

}

PuzzleManager::PuzzleManager(Scope& scope, PuzzleRecord& record, MoveReports& reports, Random& boardRandom, Wallet& wallet, MissionCounter& missions)
    : blockColor(BlockPalette::Default())
    , curve([](float t) { return ApplyEase(Ease::OutBounce, t); })
    , moveCurve([](float t) { return ApplyEase(Ease::InQuad, t); })
    , m_scope(scope)
    , m_stage(scope.GetStage())
    , m_record(record)
    , m_reports(reports)
    , m_random(boardRandom)
    , m_wallet(wallet)
    , m_missions(missions)
    , m_hud(m_stage.Tweens())
    , m_itemOverlay(m_stage.Tweens())
{
    // A reward popup's coins reach the counters when it closes (its opener refreshes them).
    m_scope.Connect(m_wallet.coinsChanged, [this](int coins, int, CoinReason reason) {
        if (reason != CoinReason::Reward)
            m_hud.ShowCoins(coins);
    });
}

PuzzleManager::~PuzzleManager() = default;

void PuzzleManager::BindViews(const PuzzleViews& views, std::vector<Block*> blocks, std::vector<BurstEffect*> effects)
{
    // The position of a block in the vector is its cell number. The pointers are only borrowed, so
    // the views must stay alive as long as the board uses them.
    m_views = views;
    m_hud.Bind(views);
    m_itemOverlay.Bind(views);
    m_blocks = std::move(blocks);
    m_effects = std::move(effects);
    BoardPowers powers {};
    for (std::size_t i = 0; i < m_blocks.size() && i < powers.size(); ++i) {
        Block& block = *m_blocks[i];
        auto home = BoardGeometry::HomePosition(static_cast<int>(i), blockSize);
        block.SetPosition({ home.x, home.y });
        BindRelays(block, static_cast<int>(i), block.power);
        m_board.PlaceView(static_cast<int>(i), &block);
        powers[i] = block.power;
    }
    m_board.Reset(powers);
    for (std::size_t i = 0; i < m_effects.size(); ++i) {
        auto home = BoardGeometry::HomePosition(static_cast<int>(i), blockSize);
        m_effects[i]->SetPosition({ home.x, home.y });
    }
}

void PuzzleManager::BindRelays(Block& block, int index, int power)
{
    // The callbacks capture this manager, so it must outlive any input the blocks still deliver.
    block.SetData(index, power, ColorOf(power), [this](Block& b) { PointDown(b); }, [this](Block& b) { PointEnter(b); },
        [this](Block& b) { PointDrag(b); }, [this](Block& b) { PointExit(b); }, [this](Block& b) { PointUp(b); });
}

Color PuzzleManager::ColorOf(int power) const
{
    return BlockPalette::ColorOf(blockColor, power);
}

Vec2 PuzzleManager::PointerPosition(Vec2 canvas) const
{
    // Block positions are local to the blocks' parent, so the pointer is brought into the same
    // space before a line is measured between them.
    return m_views.parentBlocks ? m_views.parentBlocks->CanvasToLocal(canvas) : canvas;
}

// ---- New game, restore, displays ------------------------------------------------------------

void PuzzleManager::InitBlocks(int currentPower, int getNextStartPower, bool isGameOver)
{
    // Input stays shut until the pops complete.
    isMoving = true;
    m_board.Reset(SpawnRules::FreshBoard(m_random, getNextStartPower));
    TweenManager& tweens = m_stage.Tweens();
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        int p = m_board.PowerAt(static_cast<int>(i));
        Block& block = *m_blocks[i];
        block.StopAnimations();
        // A new game straight from the game-over display: the grey may still be fading in.
        block.SetOriginColor();
        // Earlier falls may have left the views on other cells; this pairs view i with cell i
        // again.
        m_board.PlaceView(static_cast<int>(i), &block);
        block.SetInitPos();
        block.SetNumber(p, blockColor, false, 0);
        block.SetBestCover(false);
        SequenceRef pop = m_scope.Own(tweens.NewSequence());
        pop.Append(tweens.Scale(block, 0.0f, POP_SCALE_SECONDS)).Append(tweens.Scale(block, 1.0f, POP_SCALE_SECONDS));
        // The pops are equally long, so it does not matter which one clears the flag first.
        pop.SetTarget(block).OnComplete([this] { isMoving = false; });
    }
    nextStartPower = getNextStartPower;
    bestPower = currentPower;
    m_record.SetNextStartPower(nextStartPower);
    m_record.SetCurrentBestPower(currentPower);
    // A game started at power 9 begins with a score of 512, one started at power 8 with 0.
    m_record.SetCurrentScore(currentPower >= 9 ? Pow2(currentPower) : 0.0);
    currentScore = m_record.CurrentScore();
    m_record.SetPuzzleData(BoardSave::ToJson(m_board.Powers()));
    // The undo snapshot of a new game: this board, a score of 0.
    UndoSnapshot::Write(m_record, m_board.Powers(), 0.0, nextStartPower);
    m_hud.ShowScore(currentScore);
    // Needs bestPower, which was set above.
    ApplyPriceRules();
    RefreshMainBestNumber();
    // With isGameOver the save and its report go out at once; otherwise they wait for the pops.
    // The record already holds the new board either way.
    if (isGameOver) {
        SavePuzzleData();
        return;
    }
    m_scope.CallLater(SAVE_DELAY_REAL, [this] { SavePuzzleData(); }, TimeKind::Real);
}

void PuzzleManager::SetInitData()
{
    BoardSave::ReadResult read = BoardSave::Read(m_record.PuzzleData().is_null() ? "" : m_record.PuzzleData().dump());
    // Damaged data is only logged; the load goes on with a fresh board.
    if (read.status == BoardSave::Status::Damaged)
        Log::Error("PuzzleData is damaged; a fresh board is made");
    bestPower = m_record.CurrentBestPower();
    bestScore = m_record.BestScoreRecord();
    currentScore = m_record.CurrentScore();
    nextStartPower = m_record.NextStartPower();
    RefreshMainBestNumber();

    selectedNumbers.clear();
    m_chain.Clear();
    pickedObject = nullptr;
    // Drawn only when there is no saved board, so restoring one takes nothing from the random
    // stream.
    BoardPowers drawn = read.HasBoard() ? BoardPowers {} : SpawnRules::FreshBoard(m_random, nextStartPower);
    BoardPowers powers {};
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        Block& block = *m_blocks[i];
        block.StopAnimations();
        block.SetScale(1.0f);
        block.SetInitPos();
        block.SetLine(0.0f, 0.0f);
        block.SetLinked(false);
        int p = read.HasBoard() ? read.powers[i] : drawn[i];
        // Gives the view its power, so it must come before block.power is read back below.
        BindRelays(block, static_cast<int>(i), p);
        m_board.PlaceView(static_cast<int>(i), &block);
        block.SetOriginColor();
        // The view holds the power as shown (capped), and so does the board.
        powers[i] = block.power;
        // Covers start at a best power of 9. With a best of 11, a block of 11 gets one and a block
        // of 10 does not.
        if (read.HasBoard() && bestPower > 8)
            block.SetBestCover(MergeScoring::HasBestCover(block.power, bestPower));
    }
    m_board.Reset(powers);
    SetCoinCount();
    m_hud.ShowScore(currentScore);
    m_hud.ShowBestScore(bestScore);
    ApplyPriceRules();
    startGameTime = Static::NowTime();
}

void PuzzleManager::PlaceStartBlock(int startPower)
{
    constexpr int START_CELL { 22 };
    // The board is changed even if no view stands on the cell, since the board is what gets saved.
    m_board.SetPower(START_CELL, startPower);
    if (Block* block = m_board.ViewAt(START_CELL)) {
        block->SetNumber(startPower, blockColor);
        block->SetBestCover(true);
    }
    // Stored again at once, as the record would otherwise lack the placed block.
    m_record.SetPuzzleData(BoardSave::ToJson(m_board.Powers()));
}

void PuzzleManager::ApplyPriceRules()
{
    // Price and reward both follow bestPower, so this has to run again after a new game or a
    // restore sets it.
    itemNeedCoinCount = ItemPrices::ItemNeedCoinCount(bestPower);
    videoRewardCoinCount = ItemPrices::VideoRewardCoinCount(bestPower);
    m_hud.ShowPrices(itemNeedCoinCount, videoRewardCoinCount);
}

void PuzzleManager::RefreshMainBestNumber()
{
    int best = m_record.BestPowerRecord();
    m_hud.ShowMainBestNumber(best, ColorOf(best));
}

void PuzzleManager::SetBestCovers()
{
    // In a change the blocks still stand on the cells they are named by, showing the change's powers.
    const BoardPowers& shown = m_board.InChange() ? m_board.Change().powers : m_board.Powers();
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        if (Block* block = m_board.ViewAt(cell))
            block->SetBestCover(MergeScoring::HasBestCover(shown[At(cell)], bestPower));
    }
}

void PuzzleManager::SetCoinCount()
{
    m_hud.ShowCoins(m_wallet.Coins());
}

void PuzzleManager::SavePuzzleData()
{
    // Takes the resting powers, so a change still in progress is not part of the save until
    // Settle.
    m_record.SetPuzzleData(BoardSave::ToJson(m_board.Powers()));
    m_reports.SetUserDataEndBlockLateUpdate(nullptr);
}

void PuzzleManager::TakeUndoSnapshot()
{
    // Has to run before the move alters the board, score or start power, because those are the
    // values an undo returns to.
    UndoSnapshot::Write(m_record, m_board.Powers(), m_record.CurrentScore(), nextStartPower);
}

// ---- Link gesture ---------------------------------------------------------------------------

void PuzzleManager::PlayNextNote()
{
    // Without feedback the count is 0, which also keeps the call below from using a null pointer.
    int count = m_feedback ? m_feedback->LinkNoteCount() : 0;
    dragCount = LinkNotes::Next(dragCount, count);
    if (count > 0)
        m_feedback->PlayLinkNote(dragCount);
}

void PuzzleManager::Haptic(bool medium)
{
    // The vibration setting is checked before any tap is asked for.
    if (!m_feedback || !m_record.IsVibrationOn())
        return;
    if (medium)
        m_feedback->MediumImpact();
    else
        m_feedback->LightImpact();
}

float PuzzleManager::GetAngle(Vec2 a, Vec2 b)
{
    // The factor is 180 / π, turning radians into degrees.
    float theta = std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
    if (theta < 0.0f)
        theta += 360.0f;
    // Negative angles are first wrapped into 0 to 360, then turned by a quarter. A line pointing
    // along +x gives 90, and one along −y goes from −90 to 270 and ends as 360.
    return theta + 90.0f;
}

void PuzzleManager::RefreshBadge()
{
    // Reads the chain as it stands, so call it after m_chain has changed.
    ChainRules::Badge badge = m_chain.Badge();
    m_hud.ShowBadge(badge, ColorOf(badge.power));
}

void PuzzleManager::PointDown(Block& block)
{
    if (isMoving)
        return;
    // Sounds before the item checks, so a tap with an item in use is heard too.
    PlayNextNote();
    // The undo is confirmed by its own key; its taps only sound.
    if (isUsingUndo)
        return;
    if (isUsingHammer) {
        PlayHammer(block);
        return;
    }
    if (isUsingSwitch) {
        m_switch.Select(block);
        return;
    }
    // The rings are found through selectedNumbers, so they must go before the list is emptied.
    ClearLinkedRings();
    selectedNumbers.clear();
    selectedNumbers.push_back(&block);
    // Starts the cell side of the chain to match the single view just pushed.
    m_chain.Start(block.index, m_board.PowerAt(block.index));
    block.SetLinked(true);
    block.SelectedNumber();
    RefreshBadge();
    pickedObject = &block;
    // The loose end of the line runs from this block's position to the pointer until the next
    // block is linked.
    startPointPosition = block.Position();
    nextPointPosition = PointerPosition(block.PointerCanvas());
}

void PuzzleManager::PointEnter(Block& block)
{
    // An empty chain means no press has started one, so merely passing over a block does nothing.
    if (isMoving || isUsingSwitch || isUsingHammer || m_chain.IsEmpty() || !BoardGeometry::IsCell(block.index))
        return;
    // The rules judge cells: for blocks at rest that is the same neighbourhood as the views' positions.
    TakeChainStep(block, m_chain.Enter(block.index, m_board.PowerAt(block.index)));
}

void PuzzleManager::TakeChainStep(Block& block, ChainStep step)
{
    // From here on the views are brought in line with the step the chain has judged; an ignored
    // step must leave both sides as they are.
    if (step == ChainStep::Ignore)
        return;
    if (step == ChainStep::TakeBack) {
        PlayNextNote();
        Haptic(false);
        // With A, B, C held, going back onto B removes C: its line and ring are cleared while it
        // is still the last entry, and B becomes the end the pointer draws from.
        selectedNumbers.back()->SetLine(0.0f, 0.0f);
        selectedNumbers.back()->SetLinked(false);
        pickedObject = &block;
        startPointPosition = block.Position();
        nextPointPosition = PointerPosition(block.PointerCanvas());
        selectedNumbers.pop_back();
        block.SelectedNumber();
        RefreshBadge();
        return;
    }
    Block& last = *selectedNumbers.back();
    Haptic(false);
    PlayNextNote();
    // Replaces the line that followed the pointer with a fixed one between the two block centres.
    last.SetLine(Vec2::Distance(last.Position(), block.Position()), GetAngle(last.Position(), block.Position()));
    selectedNumbers.push_back(&block);
    block.SetLinked(true);
    block.SelectedNumber();
    RefreshBadge();
    pickedObject = &block;
    startPointPosition = block.Position();
    nextPointPosition = PointerPosition(block.PointerCanvas());
}

void PuzzleManager::ClearLinkedRings()
{
    // Works from selectedNumbers, so call it before EndChain or any other clearing.
    for (Block* block : selectedNumbers)
        block->SetLinked(false);
}

void PuzzleManager::PointDrag(Block& block)
{
    // No picked block means there is no chain end to draw from.
    if (isMoving || isUsingSwitch || isUsingHammer || !pickedObject)
        return;
    nextPointPosition = PointerPosition(block.PointerCanvas());
    // The line belongs to the picked block, the chain's end; the block passed in only supplies the
    // pointer.
    pickedObject->SetLine(Vec2::Distance(startPointPosition, nextPointPosition), GetAngle(startPointPosition, nextPointPosition));
}

// ---- Merge ----------------------------------------------------------------------------------

void PuzzleManager::PointUp(Block&)
{
    if (isMoving || isUsingSwitch || isUsingHammer)
        return;
    m_hud.HideBadge();
    ClearLinkedRings();
    // Removes the loose end that was following the pointer; the lines between linked blocks stay.
    if (!selectedNumbers.empty())
        selectedNumbers.back()->SetLine(0.0f, 0.0f);
    // A single block is no merge: the chain is dropped, and no snapshot is taken, so the earlier
    // undo state survives.
    if (selectedNumbers.size() < 2) {
        EndChain();
        return;
    }
    isMoving = true;
    // Taken before the merge, so that undo returns to the board and score this move started from.
    TakeUndoSnapshot();
    std::optional<MergePlan> plan = MergePlanner::PlanMerge(m_board.Powers(), m_chain.Cells(), nextStartPower, m_random);
    if (!plan) {
        // Only a board changed under a held chain (a double-block action) gets here: drop the chain.
        Log::Error("PointUp: the chain no longer fits the board; it is dropped");
        // Both the chain and the lock must be released here, or the board would take no more
        // input.
        EndChain();
        isMoving = false;
        return;
    }
    m_mergeAnimator.Play(*plan);
}

void PuzzleManager::RaiseBestScore()
{
    // An equal score is no new best and writes nothing.
    if (!MergeScoring::IsNewBestScore(bestScore, currentScore))
        return;
    bestScore = currentScore;
    m_record.SetBestScoreRecord(bestScore);
    m_hud.ShowBestScore(bestScore);
}

void PuzzleManager::SetNumberLog(int getCurrentPower)
{
    // Powers below 10 have no type and are not counted; 10 is the first to count, under type 0.
    if (auto type = MergeScoring::NumberType(getCurrentPower))
        m_record.SetNumTypeCount(*type, m_record.GetNumTypeCount(*type) + 1);
}

void PuzzleManager::EndChain()
{
    // Views and cells are cleared together, since later steps rely on the two lists matching.
    selectedNumbers.clear();
    m_chain.Clear();
}

void PuzzleManager::CheckShowPopupReview()
{
    // Opens nothing itself: it only tells the listeners that the move is resolved.
    moveResolved.Emit();
}

void PuzzleManager::OnHighBlockClosed(int getCurrentStartPower)
{
    if (m_views.objcExplosion)
        m_views.objcExplosion->SetVisible(false);
    // The board is at rest here: nothing waits on the stack. A risen range hands out the new numbers
    // now; they show when the blocks re-enter.
    RemovalPlan plan = LowNumberRemoval::Plan(m_board.Powers(), {}, getCurrentStartPower, nextStartPower, bestPower, m_random);
    // Must come before EndMoveBlock, which would otherwise open an empty change and lose the
    // planned removal.
    m_board.BeginChange(plan.refill);
    for (const auto& cover : plan.covers) {
        if (Block* block = BlockAt(cover.cell))
            block->SetBestCover(cover.on);
    }
    m_record.SetIsSaveData(true);
    isMoving = true;
    // The game clock restarts only after the board has settled.
    EndMoveBlock(plan.refill.isRemove, [this] { startGameTime = Static::NowTime(); });
}

// ---- Double block -----------------------------------------------------------------------------

void PuzzleManager::ShowDoubleBlock(bool isSameHigh, int power)
{
    m_doubleBlock.Offer(isSameHigh, power);
}

void PuzzleManager::AddScore(double gain)
{
    currentScore += gain;
    m_record.SetCurrentScore(currentScore);
    // Season score and leaderboard report take the gain alone, not the running total: a merge
    // worth 1024 adds 1024 to each, whatever the current score is.
    m_record.SetSeasonScore(m_record.seasonScore() + gain);
    m_reports.SetLeaderboardSeasonLateUpdate(gain, m_scope.Wrap([this](int result) { seasonReported.Emit(result); }));
}

void PuzzleManager::DoubleBlockRaiseToBest()
{
    m_doubleBlock.RaiseToBest();
}

void PuzzleManager::DoubleBlockDoubleTheBest()
{
    m_doubleBlock.DoubleTheBest();
}

void PuzzleManager::DoubleBlockClose()
{
    m_doubleBlock.Close();
}

// ---- Gravity and refill -------------------------------------------------------------------

void PuzzleManager::EndMoveBlock(bool isRemove, std::function<void()> endAction)
{
    // The end step runs after the drop. It checks for game over first, then frees input, and calls
    // endAction last, so that an action starting another change can set isMoving without having it
    // cleared again.
    CheckMoveBlocks(isRemove, [this, endAction = std::move(endAction)] {
        if (CheckGameOver())
            outOfMove.Emit();
        isMoving = false;
        pickedObject = nullptr;
        if (endAction)
            endAction();
    });
}

void PuzzleManager::CheckMoveBlocks(bool isRemove, std::function<void()> endAction)
{
    // A caller that took nothing out still settles: an empty change over the board at rest.
    if (!m_board.InChange())
        m_board.BeginChange(nextStartPower);
    // A copy, so the planner can be given the current flag and start power, which may have risen
    // since the change began.
    RefillRequest request = m_board.Change();
    request.isRemove = isRemove;
    request.nextStartPower = nextStartPower;

    std::optional<RefillPlan> plan = RefillPlanner::Plan(request, m_random);
    if (!plan) {
        RecoverBoard();
        // The end step still runs when planning fails; without it isMoving would stay set and
        // input would remain shut.
        m_scope.CallLater(0.0, std::move(endAction));
        return;
    }

    // Until Settle the views still stand on the cells they are named by.
    for (const NumberedBlock& numbered : plan->numbered) {
        // Refilled blocks are lifted to the top and given their new number before their entry move
        // starts.
        Block* block = m_board.ViewAt(numbered.block);
        block->SetTopPos();
        block->StopAnimations();
        block->SetNumber(numbered.power, blockColor, false, 0);
    }
    // Targets are the cells' home rows, so a block still finishing an earlier drop lands on the grid.
    auto move = [this](const BlockMove& m) {
        Block* block = m_board.ViewAt(m.block);
        float targetY = BoardGeometry::RowY(BoardGeometry::RowOf(m.toCell), blockSize);
        block->SetMoveDown(m.moveCount, targetY, m.duration, m.delay, curve);
    };
    for (const BlockMove& fall : plan->falls) {
        // Ends what the block was still playing, so two animations do not compete for its
        // position.
        m_board.ViewAt(fall.block)->StopAnimations(true);
        move(fall);
    }
    for (const BlockMove& entry : plan->entries)
        move(entry);

    // Comes after the loops above, because they look views up by the old cells; settling first
    // would send the wrong blocks moving.
    m_board.Settle(*plan);
    // The settled board reaches the record while the blocks are still falling, so it does not
    // depend on the animation finishing.
    SavePuzzleData();
    m_scope.CallLater(plan->wait, std::move(endAction));
}

void PuzzleManager::RecoverBoard()
{
    // Every view back on its own cell, at rest, so the game can go on from a consistent board.
    Log::Error("Board change could not be planned; the board is put back at rest");
    // Closes the failed change first, so the next one does not build on it.
    m_board.Abandon();
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        Block* block = m_board.ViewAt(cell);
        if (!block)
            continue;
        block->StopAnimations();
        auto home = BoardGeometry::HomePosition(cell, blockSize);
        block->SetPosition({ home.x, home.y });
        block->SetScale(1.0f);
        // The number comes from the board, as does the save below, so what is shown and what is
        // stored agree.
        block->SetNumber(m_board.PowerAt(cell), blockColor, false, 0);
    }
    SavePuzzleData();
}

void PuzzleManager::ContinueBlocks()
{
    isMoving = true;
    ContinuePlan plan = ContinueRenewal::Plan(m_board.Powers(), bestPower, nextStartPower, m_random);
    // The board takes the new powers at once; the views catch up through the pops below.
    m_board.Reset(plan.powers);
    TweenManager& tweens = m_stage.Tweens();
    // One flag per cell turns the list of renewed cells into a direct lookup for the loop.
    std::vector<bool> renewed(BoardGeometry::CELL_COUNT, false);
    for (int cell : plan.renewed)
        renewed[At(cell)] = true;

    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        Block& block = *m_blocks[i];
        int power = plan.powers[i];
        block.StopAnimations();
        m_board.PlaceView(static_cast<int>(i), &block);
        block.SetInitPos();
        block.SetScale(1.0f);
        // Blocks that keep their number are reset at once and play no pop.
        if (!renewed[i]) {
            block.SetOriginColor();
            block.SetNumber(power, blockColor, false, 0);
            continue;
        }
        block.SetBestCover(false);
        Block* b = &block;
        SequenceRef renew = m_scope.Own(tweens.NewSequence());
        // The number changes between the two halves, while the block is scaled to nothing, so the
        // swap is not seen.
        renew.Append(tweens.Scale(block, 0.0f, POP_SCALE_SECONDS))
            .AppendCallback([this, b, power] { b->SetNumber(power, blockColor, false, 0); })
            .Append(tweens.Scale(block, 1.0f, POP_SCALE_SECONDS));
        renew.SetTarget(block).OnComplete([this] { isMoving = false; });
    }
    // With nothing renewed no pop runs, so the lock has to be cleared here.
    if (plan.renewed.empty())
        isMoving = false;
    m_scope.CallLater(SAVE_DELAY_REAL, [this] { SavePuzzleData(); }, TimeKind::Real);
}

bool PuzzleManager::CheckGameOver() const
{
    // Judges the resting powers, so its answer covers a move only once Settle has been called.
    return GameOverCheck::CheckGameOver(m_board.Powers());
}

}
