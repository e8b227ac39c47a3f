/*
 * Plays the board through the stage's touch router, so a bot move takes the same path as a
 * finger's. Start installs a hook that calls Step each frame; Step waits for the board to rest,
 * then either finishes or plays one chain and counts it.
 */
#include "puzzle/PuzzleBot.h"

#include "engine/Stage.h"
#include "platform/Log.h"
#include "puzzle/Block.h"
#include "puzzle/PuzzleManager.h"

namespace chainly {

PuzzleBot::PuzzleBot(Stage& stage, PuzzleManager& puzzle)
    : m_stage(stage)
    , m_puzzle(puzzle)
{
}

PuzzleBot::~PuzzleBot()
{
    m_hook.Cancel();
}

void PuzzleBot::Start(int moves)
{
    // A count of zero or less leaves the bot inactive, and onFinished does not run.
    m_target = moves;
    m_played = 0;
    m_gameOver = false;
    m_active = moves > 0;
    m_hook.Cancel();
    if (m_active)
        m_hook = m_stage.AddFrameHook(FramePhase::AfterClock, [this] { Step(); });
}

void PuzzleBot::Stop()
{
    m_active = false;
    m_hook.Cancel();
}

void PuzzleBot::Finish()
{
    // Stopping before the callback lets onFinished call Start again; stopping afterwards would
    // cancel the new hook.
    Stop();
    // Timed runs of --autoplay read the count from here.
    Log::Info("Bot played " + std::to_string(m_played) + (m_played == 1 ? " move" : " moves") + (m_gameOver ? "; no move is left" : ""));
    if (onFinished)
        onFinished();
}

bool PuzzleBot::IsBoardAtRest() const
{
    if (m_puzzle.isMoving || !m_puzzle.selectedNumbers.empty() || m_stage.Touches().IsPressed())
        return false;
    for (const Block* block : m_puzzle.Blocks()) {
        if (m_stage.Tweens().IsTweening(*block))
            return false;
    }
    return true;
}

bool PuzzleBot::PlayOneMove()
{
    if (!IsBoardAtRest())
        return false;
    auto found = ChainFinder::FindLongest(m_puzzle.BoardFromBlocks(), m_options);
    if (!found)
        return false;
    // Called before the press, while the board is still untouched.
    if (onMove)
        onMove(found->cells);
    TouchRouter& touches = m_stage.Touches();
    const Block* first = m_puzzle.BlockAt(found->cells.front());
    if (!first)
        return false;
    touches.Press(first->CanvasCenter());
    for (std::size_t i = 1; i < found->cells.size(); ++i) {
        if (const Block* next = m_puzzle.BlockAt(found->cells[i]))
            touches.Move(next->CanvasCenter());
    }
    const Block* last = m_puzzle.BlockAt(found->cells.back());
    touches.Release(last ? last->CanvasCenter() : first->CanvasCenter());
    return true;
}

void PuzzleBot::Step()
{
    // The bot waits for the board to settle by looking each frame, so it keeps the frames coming.
    if (m_active)
        m_stage.RequestFrameWithin(0.0);
    if (!m_active || !IsBoardAtRest() || (isPaused && isPaused()))
        return;
    // Reached only with the board at rest, so the bot finishes after its last move has settled,
    // not at the release.
    if (m_played >= m_target) {
        Finish();
        return;
    }
    if (m_puzzle.CheckGameOver()) {
        m_gameOver = true;
        Finish();
        return;
    }
    // A move that could not be played is not counted and is tried again on a later frame.
    if (PlayOneMove())
        ++m_played;
}

}
