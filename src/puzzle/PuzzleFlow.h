#pragma once

#include <functional>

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
};

}
