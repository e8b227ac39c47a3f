/*
 * Switches the item modes on and off through flags on PuzzleManager and the item overlay. The
 * panel keys check first and either enter a mode or show a message; coins are checked on entry but
 * taken only when Charge is called, so entering a mode costs nothing by itself. The out-of-move
 * entries set an extra flag that makes OnCancelUsingItemSwitch bring the popup back.
 */
#include "puzzle/ItemModes.h"

#include "puzzle/Block.h"
#include "puzzle/ItemRules.h"
#include "puzzle/PuzzleManager.h"
#include "rewards/Wallet.h"

namespace chainly {

bool ItemModes::HasCoinsOrSays()
{
    if (m_puzzle.m_wallet.Coins() >= m_puzzle.itemNeedCoinCount)
        return true;
    ShowMessage(NOT_ENOUGH_COIN);
    return false;
}

void ItemModes::OnUseItemSwitch()
{
    if (HasCoinsOrSays())
        EnterSwitch();
}

void ItemModes::OnUseItemHammer()
{
    if (!HasCoinsOrSays())
        return;
    if (!ItemRules::HasLowBlock(m_puzzle.m_board.Powers(), m_puzzle.nextStartPower)) {
        ShowMessage(NOT_EXIST_LOW_BLOCK);
        return;
    }
    EnterHammer();
}

void ItemModes::OnUseUnDo()
{
    if (!HasCoinsOrSays())
        return;
    m_puzzle.isUsingUndo = true;
    m_puzzle.m_itemOverlay.Show(ItemMode::Undo);
}

void ItemModes::EnterSwitch()
{
    m_puzzle.isUsingSwitch = true;
    m_puzzle.m_itemOverlay.Show(ItemMode::Switch);
    m_puzzle.m_itemOverlay.ShowSwitchHint(0);
}

void ItemModes::EnterHammer()
{
    PuzzleManager& p = m_puzzle;
    p.isUsingHammer = true;
    p.m_itemOverlay.Show(ItemMode::Hammer);
    // With nextStartPower 3, the hint gets the colours of powers 4 and 5.
    p.m_itemOverlay.ShowHammerHint(p.nextStartPower, p.ColorOf(p.nextStartPower + 1), p.ColorOf(p.nextStartPower + 2));
}

bool ItemModes::UseHammerForOutOfMove()
{
    // The popup checked the coins, and a board without a move is what the hammer is for, small blocks or not.
    m_puzzle.isUsingHammerForOutOfMove = true;
    EnterHammer();
    return true;
}

void ItemModes::UseSwitchForOutOfMove()
{
    m_puzzle.isUsingSwitchForOutOfMove = true;
    EnterSwitch();
}

void ItemModes::CancelItemForOutOfMove()
{
    m_puzzle.m_flow->SetVisiblePopupOutOfMove(true);
}

void ItemModes::OnCancelUsingItemSwitch()
{
    PuzzleManager& p = m_puzzle;
    p.isUsingSwitch = false;
    p.isUsingHammer = false;
    p.isUsingUndo = false;
    // Blocks are unmarked while the list still names them; clearing it first would leave nothing
    // to loop over.
    for (Block* block : p.selectedBlock)
        block->UnSetSelect();
    p.selectedBlock.clear();
    p.m_itemOverlay.HideAll();
    if (p.isUsingHammerForOutOfMove || p.isUsingSwitchForOutOfMove) {
        // Both flags are reset before the popup returns, so a later cancel doesn't show it again.
        p.isUsingHammerForOutOfMove = false;
        p.isUsingSwitchForOutOfMove = false;
        CancelItemForOutOfMove();
    }
}

void ItemModes::Charge()
{
    // Charged first, so that SetCoinCount runs with the price already taken.
    m_puzzle.m_wallet.Charge(m_puzzle.itemNeedCoinCount, CoinReason::Item);
    m_puzzle.SetCoinCount();
}

void ItemModes::ShowMessage(const std::string& term)
{
    m_puzzle.m_flow->ShowPopupMessage(term);
}

}
