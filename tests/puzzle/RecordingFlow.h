/*
 * Replaces the popups of the game with recorded calls. Each Show method with a close action first
 * stores what it was given, then either hands over to the test's handler or, when none is set,
 * closes at once so the board carries on in the same call.
 */
#pragma once

#include "puzzle/PuzzleFlow.h"

#include <functional>
#include <string>
#include <vector>

namespace chainly {

// The flow's popups as a test sets them; an unset one keeps the board's default answer.
class RecordingFlow final : public PuzzleFlow {
public:
    // Gets no close action, so while it is set the board is not told that the popup closed. A test
    // goes on through lastGetReward instead.
    std::function<void(int bestPower, int getCurrentStartPower)> highBlock;
    std::function<void(std::function<void()> closeAction)> share;
    std::function<void(bool isSameHigh, int power, std::function<void()> actionGetDouble, std::function<void()> actionClose)>
        doubleBlock;
    // Messages by term, and what the board asked of the out-of-move popup.
    std::vector<std::string> messages;
    // One entry per call in order, so repeated shows and hides stay visible to the test.
    std::vector<bool> outOfMoveShown;
    int outOfMoveClosed { 0 };

    // The colour lists the board handed over, by popup.
    std::vector<std::size_t> colorCounts;
    // Shared by the high-block and double-block popups, so the later one overwrites the earlier.
    // It is stored before the handler runs, which lets the handler itself call it.
    ActionInt lastGetReward;

    void ShowPopupHighBlock(int power, int getCurrentStartPower, const ColorList& color, ActionInt actionGetReward,
        Action actionClose) override
    {
        colorCounts.push_back(color.size());
        lastGetReward = std::move(actionGetReward);
        if (highBlock)
            highBlock(power, getCurrentStartPower);
        else
            actionClose();
    }
    void ShowPopupShare(int bestPower, const ColorList& blockColors, Action actionClose) override
    {
        (void)bestPower;
        colorCounts.push_back(blockColors.size());
        if (share)
            share(std::move(actionClose));
        else
            actionClose();
    }
    void ShowPopupDoubleBlock(bool isSameHigh, int power, const ColorList& color, Action actionGetDouble,
        ActionInt actionGetFreeCoin, Action actionClose) override
    {
        colorCounts.push_back(color.size());
        lastGetReward = std::move(actionGetFreeCoin);
        if (doubleBlock)
            doubleBlock(isSameHigh, power, std::move(actionGetDouble), std::move(actionClose));
        else
            actionClose();
    }
    void ShowPopupMessage(const std::string& term) override { messages.push_back(term); }
    void SetVisiblePopupOutOfMove(bool visible) override { outOfMoveShown.push_back(visible); }
    void CloseVisiblePopupOutOfMove() override { ++outOfMoveClosed; }
};

}
