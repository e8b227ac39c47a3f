#pragma once

#include "platform/Log.h"

#include <functional>
#include <string>

namespace chainly {

// The game flow's answers to the board: each offer needs exactly one reply that lets the board go
// on, so this is one interface with the sound defaults (no popup: carry on at once) rather than
// signals. The flow overrides what it has popups for.
class PuzzleFlow {
public:
    virtual ~PuzzleFlow() = default;

    // New best block of 9 or more. `closed` runs OnHighBlockClosed(getCurrentStartPower); call it once.
    virtual void ShowPopupHighBlock(int bestPower, int getCurrentStartPower, std::function<void()> closed)
    {
        (void)bestPower;
        (void)getCurrentStartPower;
        closed();
    }
    // Share offer on a new best score; `closeAction` runs when the popup closes.
    virtual void ShowPopupShare(std::function<void()> closeAction) { closeAction(); }
    // Double-block offer: run one of the two actions.
    virtual void ShowPopupDoubleBlock(bool isSameHigh, int power, std::function<void()> actionGetDouble,
        std::function<void()> actionClose)
    {
        (void)isSameHigh;
        (void)power;
        (void)actionGetDouble;
        actionClose();
    }

    // A short message by its term ("Ui_NotEnoughCoin"); without a popup to show it, it is logged.
    virtual void ShowPopupMessage(const std::string& term) { Log::Info("Message: " + term); }
    // The out-of-move popup stays open under an item chosen from it: hidden while the item is in use,
    // shown again when the item is cancelled, closed once the item has been used.
    virtual void SetVisiblePopupOutOfMove(bool visible) { (void)visible; }
    virtual void CloseVisiblePopupOutOfMove() { }
};

}
