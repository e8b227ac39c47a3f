#pragma once

#include "puzzle/PuzzleFlow.h"

namespace chainly {

class Localization;
class PopupController;

// The board's hand-offs opened through the popup controller. A popup whose holder is not there (its screen
// is not part of this build yet) gets the default answer, so the board never waits for a popup that cannot
// come; messages are shown in the current language.
class BoardPopups final : public PuzzleFlow {
public:
    BoardPopups(PopupController& popups, Localization& localization)
        : m_popups(popups)
        , m_localization(localization)
    {
    }

    void ShowPopupHighBlock(int power, int getCurrentStartPower, const ColorList& color, ActionInt actionGetReward,
        Action actionClose) override;
    void ShowPopupShare(int bestPower, const ColorList& blockColors, Action actionClose) override;
    void ShowPopupDoubleBlock(bool isSameHigh, int power, const ColorList& color, Action actionGetDouble,
        ActionInt actionGetFreeCoin, Action actionClose) override;
    void ShowPopupMessage(const std::string& term) override;
    void SetVisiblePopupOutOfMove(bool visible) override;
    void CloseVisiblePopupOutOfMove() override;

private:
    PopupController& m_popups;
    Localization& m_localization;
};

}
