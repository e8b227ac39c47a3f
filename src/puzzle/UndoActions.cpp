/*
 * Puts the snapshot's board back in two stages. The board model is reset at once while each cell
 * shrinks, takes its old number and regrows; the score, best power and spawn base follow in a
 * delayed callback, which also empties the snapshot and clears isMoving.
 */
#include "puzzle/UndoActions.h"

#include "data/PuzzleRecord.h"
#include "engine/Scope.h"
#include "engine/Stage.h"
#include "puzzle/Block.h"
#include "puzzle/ItemModes.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/UndoSnapshot.h"

namespace chainly {

namespace {

    constexpr float UNDO_SCALE_SECONDS { 0.2f };
    // Matches the length of a cell's turn, 0.2 seconds down and 0.2 up.
    constexpr double SETTLE_DELAY_REAL { 0.4 };

}

void UndoActions::OnTouchUnDo()
{
    PuzzleManager& p = m_puzzle;
    if (p.isMoving)
        return;
    UndoSnapshot snapshot = UndoSnapshot::Read(p.m_record);
    std::optional<BoardPowers> board = snapshot.Board();
    if (!board) {
        // Nothing to go back to (an undo already used it): no charge, and the game values stay.
        p.m_items.ShowMessage(ItemModes::NOT_EXIST_UNDO);
        p.OnCancelUsingItemSwitch();
        return;
    }
    p.isMoving = true;
    p.m_items.Charge();
    p.m_board.Reset(*board);
    TweenManager& tweens = p.m_stage.Tweens();
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        Block* block = p.m_board.ViewAt(cell);
        if (!block)
            continue;
        int power = p.m_board.PowerAt(cell);
        block->StopAnimations();
        SequenceRef turn = m_scope.Own(tweens.NewSequence());
        // The number changes at scale 0, between the two tweens, so the player doesn't see it
        // jump.
        turn.Append(tweens.Scale(*block, 0.0f, UNDO_SCALE_SECONDS))
            .AppendCallback([&p, block, power] { block->SetNumber(power, p.blockColor, false, 0); })
            .Append(tweens.Scale(*block, 1.0f, UNDO_SCALE_SECONDS));
        turn.SetTarget(*block);
    }
    int bestPower = snapshot.HighestPower();
    // The snapshot is captured by value because the local is gone when this runs; p refers to the
    // manager itself, so it outlives this method.
    m_scope.CallLater(SETTLE_DELAY_REAL, [&p, bestPower, snapshot] {
        p.bestPower = bestPower;
        p.ApplyPriceRules();
        p.SetBestCovers();
        p.nextStartPower = snapshot.preNextStartPower;
        p.currentScore = snapshot.preCurrentScore;
        p.m_record.SetCurrentScore(p.currentScore);
        p.m_hud.ShowScore(p.currentScore);
        UndoSnapshot::Clear(p.m_record);
        p.OnCancelUsingItemSwitch();
        p.isMoving = false;
    }, TimeKind::Real);
}

}
