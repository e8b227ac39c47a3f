/*
 * Carries a hammer use from the tap to the finished board change. PlayHammer checks, charges and
 * starts the swing; Strike adds the shake and burst at impact; when the clip ends, HammerAttack
 * changes the board, and End runs as its end action to clear isMoving and leave the mode.
 */
#include "puzzle/HammerActions.h"

#include "data/PuzzleRecord.h"
#include "engine/Scope.h"
#include "engine/Stage.h"
#include "puzzle/Block.h"
#include "puzzle/BurstEffect.h"
#include "puzzle/HammerAnimator.h"
#include "puzzle/ItemRules.h"
#include "puzzle/PuzzleManager.h"

namespace chainly {

void HammerActions::PlayHammer(Block& getBlock)
{
    PuzzleManager& p = m_puzzle;
    // Refusal comes before Charge, so a tap on a refused block costs nothing and just leaves the
    // mode.
    if (ItemRules::IsHammerRefused(p.m_board.PowerAt(getBlock.index), p.m_record.CurrentBestPower())) {
        p.OnCancelUsingItemSwitch();
        return;
    }
    p.isMoving = true;
    p.m_items.Charge();
    Block* block = &getBlock;
    HammerAnimator* hammer = p.m_views.hammerAnimator;
    // Without an animator the board change still runs; only the swing and Strike are skipped.
    if (!hammer) {
        p.HammerAttack(*block, [this] { End(); });
        return;
    }
    hammer->SetPosition(block->Position());
    hammer->SetVisible(true);
    hammer->onStrike = m_scope.Wrap([this, block] { Strike(*block); });
    hammer->Play("Attack", m_scope.Wrap([this, block] { m_puzzle.HammerAttack(*block, [this] { End(); }); }));
}

void HammerActions::Strike(Block& block)
{
    PuzzleManager& p = m_puzzle;
    TweenManager& tweens = p.m_stage.Tweens();
    // The block takes the blow and the board rocks with it.
    m_scope.Own(tweens.PunchScale(block, { 0.18f, -0.18f }, 0.3f, 6, 0.6f));
    if (p.m_views.parentBlocks)
        m_scope.Own(tweens.PunchPosition(*p.m_views.parentBlocks, { 0.0f, -10.0f }, 0.3f, 8, 0.5f));
    std::size_t cell = static_cast<std::size_t>(block.index);
    // A negative index becomes a huge size_t in the cast, so this one test covers both ends of the
    // range.
    if (cell < p.m_effects.size())
        p.m_effects[cell]->Show(p.ColorOf(block.power));
    p.Haptic(true);
}

void HammerActions::HammerAttack(Block& getBlock, std::function<void()> endAction)
{
    PuzzleManager& p = m_puzzle;
    p.m_board.BeginChange(ItemRules::HammerChange(p.m_board.Powers(), getBlock.index, p.nextStartPower));
    p.TakeUndoSnapshot();
    p.EndMoveBlock(true, std::move(endAction));
}

void HammerActions::End()
{
    PuzzleManager& p = m_puzzle;
    p.isMoving = false;
    if (p.m_views.hammerAnimator)
        p.m_views.hammerAnimator->SetVisible(false);
    // Read before OnCancelUsingItemSwitch, which resets this flag.
    if (p.isUsingHammerForOutOfMove)
        p.m_flow->CloseVisiblePopupOutOfMove();
    p.OnCancelUsingItemSwitch();
}

}
