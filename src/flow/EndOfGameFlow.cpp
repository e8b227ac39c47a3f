/*
 * Leads the player from a board without moves to the next game. ShowPopupOutOfMove queues an offer
 * of help; declining it, or having no screen for it, starts the grey-out, after which the game
 * over popup leads to a replay, a continued board or home. m_ending is set from the start of the
 * grey-out until that popup is due, and keeps a second offer or ending out. Delayed calls and
 * popup callbacks go through the context's scope.
 */
#include "flow/EndOfGameFlow.h"

#include "data/PuzzleRecord.h"
#include "engine/Scope.h"
#include "engine/View.h"
#include "flow/GameScene.h"
#include "platform/Random.h"
#include "puzzle/Block.h"
#include "puzzle/PuzzleFeedback.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/Static.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"

#include <numeric>

namespace chainly {

// Draws indexes without putting them back, so each of 0 to n - 1 comes up once. With n = 3, picks
// 1, 1, 0 take 1 from {0, 1, 2}, 2 from {0, 2} and then 0, giving 1, 2, 0. Without a random source
// the order is ascending, and a negative n gives an empty list.
std::vector<int> EndOfGameFlow::GreyOrder(int n, Random* random)
{
    std::vector<int> remaining(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(remaining.begin(), remaining.end(), 0);
    std::vector<int> order;
    order.reserve(remaining.size());
    while (!remaining.empty()) {
        const int pick = random ? random->Range(0, static_cast<int>(remaining.size())) : 0;
        order.push_back(remaining[static_cast<std::size_t>(pick)]);
        remaining.erase(remaining.begin() + pick);
    }
    return order;
}

void EndOfGameFlow::ShowPopupOutOfMove()
{
    if (m_ending)
        return;
    // An item used from the offer ends by closing it after this very check: open the next one after that.
    m_pendingOffer.Cancel();
    // Cancelling the earlier call leaves one offer pending however often this runs. The board is
    // checked again when the call fires, as a move may have become possible or the ending may have
    // begun by then.
    m_pendingOffer = m_context.scope.CallLater(0.0, [this] {
        if (!m_ending && m_context.puzzle.CheckGameOver())
            OpenPopupOutOfMove();
    });
}

void EndOfGameFlow::OpenPopupOutOfMove()
{
    PopupController& popups = m_context.popups;
    // Without the offer's screen the player is taken to have declined it.
    if (!popups.popupOutOfMove) {
        ShowPopupGameOver();
        return;
    }
    Scope& scope = m_context.scope;
    PuzzleManager& puzzle = m_context.puzzle;
    GameScene& scene = m_context.scene;
    popups.ShowPopupOutOfMove(scope.Wrap([&scene](int n) { scene.ShowCoinToast(n); }),
        scope.Wrap([&puzzle, &popups] {
            puzzle.UseHammerForOutOfMove();
            popups.SetVisiblePopupOutOfMove(false);
        }),
        scope.Wrap([&puzzle, &popups] {
            popups.SetVisiblePopupOutOfMove(false);
            puzzle.UseSwitchForOutOfMove();
        }),
        scope.Wrap([this, &popups, &scope] {
            // The offer is only hidden while the question is up, so that a "no" can bring it back
            // as it was; a "yes" closes it and ends the game.
            popups.SetVisiblePopupOutOfMove(false);
            popups.ShowPopupMessageForAsking(m_context.localization.Term(RESET_BLOCK), scope.Wrap([this, &popups](bool yes) {
                if (!yes) {
                    popups.SetVisiblePopupOutOfMove(true);
                    return;
                }
                popups.CloseVisiblePopupOutOfMove();
                ShowPopupGameOver();
            }));
        }));
}

void EndOfGameFlow::ShowPopupGameOver()
{
    if (m_ending)
        return;
    // Set before anything is scheduled, so an offer still pending does nothing when it fires.
    m_ending = true;
    PuzzleManager& puzzle = m_context.puzzle;
    // Nothing moves on the board while it turns grey.
    puzzle.isMoving = true;
    if (m_context.feedback)
        m_context.feedback->PlayNoPlace();
    const std::vector<Block*>& blocks = puzzle.Blocks();
    const std::vector<int> order = GreyOrder(static_cast<int>(blocks.size()), Random::IsInstalled() ? &Random::Get() : nullptr);
    for (std::size_t i = 0; i < order.size(); ++i) {
        Block* block = blocks[static_cast<std::size_t>(order[i])];
        // The first block turns at once, the third after 2 * GREY_STEP. Each call holds a plain
        // pointer, so the blocks must stay alive until the last one has run.
        m_context.scope.CallLater(static_cast<double>(i) * GREY_STEP, [block] { block->SetGrayColor(); });
    }
    if (m_context.objcGameOver) {
        m_context.objcGameOver->SetAlpha(1.0f);
        m_context.objcGameOver->SetVisible(true);
    }
    m_context.scope.CallLater(GreyOutSeconds(static_cast<int>(blocks.size())), [this] { OpenPopupGameOver(); });
}

void EndOfGameFlow::OpenPopupGameOver()
{
    // Both flags are released before the check for the screen, so the board doesn't stay locked
    // when there is no popup to show.
    m_ending = false;
    m_context.puzzle.isMoving = false;
    PopupController& popups = m_context.popups;
    // Without the popup's screen the veil stays over the grey board; the new-game key still starts again.
    if (!popups.popupGameOver)
        return;
    if (m_context.objcGameOver)
        m_context.objcGameOver->SetVisible(false);
    Scope& scope = m_context.scope;
    PuzzleManager& puzzle = m_context.puzzle;
    GameScene& scene = m_context.scene;
    popups.ShowPopupGameOver(m_context.record.CurrentBestPower(), puzzle.blockColor, scope.Wrap([this] { Replay(); }),
        scope.Wrap([&puzzle] { puzzle.ContinueBlocks(); }), scope.Wrap([this] { GoHome(); }),
        scope.Wrap([&scene](int n) {
            // The popup may report zero coins, which shows no toast.
            if (n > 0)
                scene.ShowCoinToast(n);
        }),
        nullptr);
}

void EndOfGameFlow::Replay()
{
    GameScene& scene = m_context.scene;
    PuzzleManager& puzzle = m_context.puzzle;
    PopupController& popups = m_context.popups;
    // A start choice needs its screen; without it the game starts again from 2.
    if (m_context.record.BestPowerRecord() < START_CHOICE_FROM || !popups.popupReplay) {
        scene.OnSwitch([&puzzle] { puzzle.InitBlocks(1, 0, false); }, nullptr);
        return;
    }
    Scope& scope = m_context.scope;
    popups.ShowPopupReplay(puzzle.blockColor, scope.Wrap([&scene](int n) { scene.ShowCoinToast(n); }),
        scope.Wrap([&scene](int s, int t) {
            scene.SetCoinCount();
            // The chosen values are copied into the callback, because s and t are gone once this
            // one returns.
            scene.OnSwitch([&scene, s, t] { scene.StartFromChoice(s, t); }, nullptr);
        }),
        nullptr);
}

void EndOfGameFlow::GoHome()
{
    GameScene& scene = m_context.scene;
    PuzzleManager& puzzle = m_context.puzzle;
    // The ended game is over for good: a fresh board is saved and reported before the main panel shows.
    scene.OnSwitch(
        [&scene, &puzzle] {
            // Replay passes the same 1 and 0 but false as the last argument.
            puzzle.InitBlocks(1, 0, true);
            scene.ShowHome();
        },
        nullptr);
}

}
