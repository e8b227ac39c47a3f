#pragma once

#include "engine/CallHandle.h"

#include <vector>

namespace chainly {

class GameScene;
class Localization;
class PopupController;
class PuzzleFeedback;
class PuzzleManager;
class PuzzleRecord;
class Random;
class Scope;
class View;

// What follows a board with no move left: the out-of-move offer (an item, free coins, or no thanks), the
// question before giving up, the grey-out of the board and the game-over popup with its ways on. The
// game scene owns it and lends it its operations (the switch transition, the coin toast, home, a new
// game from a start choice); every popup action goes through the scene's scope.
class EndOfGameFlow {
public:
    static constexpr const char* RESET_BLOCK { "Ui_ResetBlock" };
    // The grey creeps over the board one block after another, each fading for GREY_SECONDS.
    static constexpr double GREY_STEP { 0.05 };
    static constexpr double GREY_SECONDS { 0.5 };
    // Below this best block ever a replay starts from 2 at once; from it on the start choice is offered.
    static constexpr int START_CHOICE_FROM { 13 };

    struct Context {
        GameScene& scene;
        PuzzleManager& puzzle;
        PuzzleRecord& record;
        PopupController& popups;
        Localization& localization;
        Scope& scope;
        // The dim veil over the board while it turns grey; may be missing.
        View* objcGameOver { nullptr };
        PuzzleFeedback* feedback { nullptr };
    };

    explicit EndOfGameFlow(Context context)
        : m_context(context)
    {
    }

    // No move left: the offer opens once the frame's own steps are done (an item from an earlier offer
    // closes that one first), and only if the board still has no move by then.
    void ShowPopupOutOfMove();
    // The board turns grey block by block; then the game-over popup.
    void ShowPopupGameOver();
    bool IsEnding() const { return m_ending; }

    // Cells 0 .. n − 1 in a random order: each step takes a uniformly chosen remaining cell.
    static std::vector<int> GreyOrder(int n, Random* random);
    // When the game-over popup opens after the grey-out of n blocks.
    static double GreyOutSeconds(int n) { return n * GREY_STEP + GREY_SECONDS; }

private:
    void OpenPopupOutOfMove();
    void OpenPopupGameOver();
    void Replay();
    void GoHome();

    Context m_context;
    CallHandle m_pendingOffer;
    bool m_ending { false };
};

}
