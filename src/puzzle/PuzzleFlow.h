#pragma once

#include "platform/Log.h"
#include "ui/ColorList.h"

#include <functional>
#include <string>

namespace chainly {

// The board's hand-offs to the game's popups, with the popups' own arguments. Each offer needs exactly one
// reply that lets the board go on, so the defaults answer at once as if the popup had been closed; the game
// installs BoardPopups, which opens them through the popup controller.
class PuzzleFlow {
public:
    using Action = std::function<void()>;
    using ActionInt = std::function<void(int)>;

    virtual ~PuzzleFlow() = default;

    // New best block of 9 or more; `getCurrentStartPower` is the next-start power before this merge, which
    // the close action hands on. `actionGetReward(n)` runs the coin toast once n coins are credited.
    virtual void ShowPopupHighBlock(int power, int getCurrentStartPower, const ColorList& color, ActionInt actionGetReward,
        Action actionClose)
    {
        (void)power;
        (void)getCurrentStartPower;
        (void)color;
        (void)actionGetReward;
        actionClose();
    }
    // Share offer on a new best score.
    virtual void ShowPopupShare(int bestPower, const ColorList& blockColors, Action actionClose)
    {
        (void)bestPower;
        (void)blockColors;
        actionClose();
    }
    // Double-block offer: the popup runs actionGetDouble or actionClose.
    virtual void ShowPopupDoubleBlock(bool isSameHigh, int power, const ColorList& color, Action actionGetDouble,
        ActionInt actionGetFreeCoin, Action actionClose)
    {
        (void)isSameHigh;
        (void)power;
        (void)color;
        (void)actionGetDouble;
        (void)actionGetFreeCoin;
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
