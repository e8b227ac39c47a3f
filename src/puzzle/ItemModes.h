#pragma once

#include <string>

namespace chainly {

class PuzzleManager;

// Entering and leaving the item modes: the game panel's keys with their coin and board checks, the
// out-of-move popup's entries, the overlays, and the price taken when an item is carried out.
// The items themselves are SwitchActions, HammerActions and UndoActions.
class ItemModes {
public:
    static constexpr const char* NOT_ENOUGH_COIN { "Ui_NotEnoughCoin" };
    static constexpr const char* NOT_EXIST_LOW_BLOCK { "Ui_NotExistLowBlock" };
    static constexpr const char* NOT_EXIST_UNDO { "Ui_NotExistUndo" };

    explicit ItemModes(PuzzleManager& puzzle)
        : m_puzzle(puzzle)
    {
    }

    void OnUseItemSwitch();
    void OnUseItemHammer();
    void OnUseUnDo();
    void OnCancelUsingItemSwitch();

    bool UseHammerForOutOfMove();
    void UseSwitchForOutOfMove();
    void CancelItemForOutOfMove();

    // The item price, taken from the coins as they are now.
    void Charge();
    void ShowMessage(const std::string& term);

private:
    bool HasCoinsOrSays();
    void EnterHammer();
    void EnterSwitch();

    PuzzleManager& m_puzzle;
};

}
