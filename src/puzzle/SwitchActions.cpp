/*
 * Carries a switch from the first tap to the save. Select gathers taps in the manager's
 * selectedBlock; the tap that completes a pair starts Swap, which exchanges the numbers at once
 * and plays the regrowth, and Finish runs when that ends. The manager's isMoving stays set from
 * Swap to Finish.
 */
#include "puzzle/SwitchActions.h"

#include "data/PuzzleRecord.h"
#include "engine/Scope.h"
#include "engine/Stage.h"
#include "puzzle/Block.h"
#include "puzzle/BoardSave.h"
#include "puzzle/ItemRules.h"
#include "puzzle/PuzzleManager.h"

#include <vector>

namespace chainly {

namespace {

    constexpr float SWITCH_SCALE_SECONDS { 0.2f };

}

void SwitchActions::Select(Block& block)
{
    PuzzleManager& p = m_puzzle;
    std::vector<int> picked;
    // The indices are collected before the tapped block joins the list, so the rules judge the tap
    // against the earlier picks alone.
    for (const Block* b : p.selectedBlock)
        picked.push_back(b->index);
    SwitchTap tap = ItemRules::TapForSwitch(picked, block.index);
    if (tap == SwitchTap::Ignored)
        return;
    block.SetSelect();
    p.selectedBlock.push_back(&block);
    switch (tap) {
    case SwitchTap::Picked:
        p.m_itemOverlay.ShowSwitchHint(1);
        return;
    case SwitchTap::PickedTwice:
        p.OnCancelUsingItemSwitch();
        return;
    case SwitchTap::Swap:
        Swap(*p.selectedBlock[0], *p.selectedBlock[1]);
        return;
    case SwitchTap::Ignored:
        return;
    }
}

void SwitchActions::Swap(Block& first, Block& second)
{
    PuzzleManager& p = m_puzzle;
    // The snapshot has to come before the powers change, or an undo would bring back the swapped
    // board.
    p.TakeUndoSnapshot();
    p.isMoving = true;
    // Both powers are read before either block is set; otherwise the second would get its own
    // number back.
    int firstPower = p.m_board.PowerAt(first.index);
    int secondPower = p.m_board.PowerAt(second.index);
    first.SetNumber(secondPower, p.blockColor, false, 0);
    second.SetNumber(firstPower, p.blockColor, false, 0);
    p.m_board.SetPower(first.index, first.power);
    p.m_board.SetPower(second.index, second.power);
    auto [firstCover, secondCover] = ItemRules::SwapCovers(first.IsBestCover(), second.IsBestCover());

    TweenManager& tweens = p.m_stage.Tweens();
    auto regrow = [this, &tweens](Block& block, bool cover, bool isFirst) {
        block.StopAnimations();
        block.SetScale(0.0f);
        Block* b = &block;
        SequenceRef seq = m_scope.Own(tweens.NewSequence());
        // The block is already at scale 0, so this step only holds it hidden for 0.2 seconds
        // before it regrows.
        seq.Append(tweens.Scale(block, 0.0f, SWITCH_SCALE_SECONDS))
            .AppendCallback([b, cover] {
                b->UnSetSelect();
                b->SetBestCover(cover);
            })
            .Append(tweens.Scale(block, 1.0f, SWITCH_SCALE_SECONDS));
        seq.SetTarget(block);
        // Both sequences last 0.4 seconds, but one alone reports the end, so the item is charged
        // once.
        if (isFirst)
            seq.OnComplete([this] { Finish(); });
    };
    regrow(first, firstCover, true);
    regrow(second, secondCover, false);
}

void SwitchActions::Finish()
{
    PuzzleManager& p = m_puzzle;
    if (p.isUsingSwitchForOutOfMove)
        p.m_flow->CloseVisiblePopupOutOfMove();
    p.OnCancelUsingItemSwitch();
    p.isMoving = false;
    p.m_items.Charge();
    // The switch's save carries no end-of-move report.
    p.m_record.SetPuzzleData(BoardSave::ToJson(p.m_board.Powers()));
}

}
