/*
 * Forwards the board's popup requests to the popup controller when the matching holder exists, and
 * otherwise to the PuzzleFlow version of the same call. Callbacks are moved along one of the two
 * routes, so the early return after the fallback matters. The two out-of-move calls go straight to
 * the controller with no holder check here.
 */
#include "puzzle/BoardPopups.h"

#include "ui/Localization.h"
#include "ui/PopupController.h"

namespace chainly {

void BoardPopups::ShowPopupHighBlock(int power, int getCurrentStartPower, const ColorList& color, ActionInt actionGetReward,
    Action actionClose)
{
    if (!m_popups.popupHighBlock) {
        PuzzleFlow::ShowPopupHighBlock(power, getCurrentStartPower, color, std::move(actionGetReward), std::move(actionClose));
        return;
    }
    // The controller's call takes no start power, so getCurrentStartPower goes to the fallback
    // alone.
    m_popups.ShowPopupHighBlock(power, color, std::move(actionGetReward), std::move(actionClose));
}

void BoardPopups::ShowPopupShare(int bestPower, const ColorList& blockColors, Action actionClose)
{
    if (!m_popups.popupShare) {
        PuzzleFlow::ShowPopupShare(bestPower, blockColors, std::move(actionClose));
        return;
    }
    m_popups.ShowPopupShare(bestPower, blockColors, std::move(actionClose));
}

void BoardPopups::ShowPopupDoubleBlock(bool isSameHigh, int power, const ColorList& color, Action actionGetDouble,
    ActionInt actionGetFreeCoin, Action actionClose)
{
    if (!m_popups.popupDoubleBlock) {
        PuzzleFlow::ShowPopupDoubleBlock(isSameHigh, power, color, std::move(actionGetDouble), std::move(actionGetFreeCoin),
            std::move(actionClose));
        return;
    }
    m_popups.ShowPopupDoubleBlock(isSameHigh, power, color, std::move(actionGetDouble), std::move(actionGetFreeCoin),
        std::move(actionClose));
}

void BoardPopups::ShowPopupMessage(const std::string& term)
{
    if (!m_popups.popupMessage) {
        PuzzleFlow::ShowPopupMessage(term);
        return;
    }
    // The term is looked up here, so the controller gets finished text, while the fallback gets
    // the raw term.
    m_popups.ShowPopupMessage(m_localization.Term(term), nullptr);
}

void BoardPopups::SetVisiblePopupOutOfMove(bool visible) { m_popups.SetVisiblePopupOutOfMove(visible); }

void BoardPopups::CloseVisiblePopupOutOfMove() { m_popups.CloseVisiblePopupOutOfMove(); }

}
