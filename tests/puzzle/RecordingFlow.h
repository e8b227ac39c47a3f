#pragma once

#include "puzzle/PuzzleFlow.h"

#include <functional>
#include <string>
#include <vector>

namespace chainly {

// The flow's popups as a test sets them; an unset one keeps the board's default answer.
class RecordingFlow final : public PuzzleFlow {
public:
    std::function<void(int bestPower, int getCurrentStartPower)> highBlock;
    std::function<void(std::function<void()> closeAction)> share;
    std::function<void(bool isSameHigh, int power, std::function<void()> actionGetDouble, std::function<void()> actionClose)>
        doubleBlock;
    // Messages by term, and what the board asked of the out-of-move popup.
    std::vector<std::string> messages;
    std::vector<bool> outOfMoveShown;
    int outOfMoveClosed { 0 };

    void ShowPopupHighBlock(int bestPower, int getCurrentStartPower, std::function<void()> closed) override
    {
        if (highBlock)
            highBlock(bestPower, getCurrentStartPower);
        else
            closed();
    }
    void ShowPopupShare(std::function<void()> closeAction) override
    {
        if (share)
            share(std::move(closeAction));
        else
            closeAction();
    }
    void ShowPopupDoubleBlock(bool isSameHigh, int power, std::function<void()> actionGetDouble,
        std::function<void()> actionClose) override
    {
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
