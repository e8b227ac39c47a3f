#pragma once

#include "engine/CallHandle.h"
#include "puzzle/ChainFinder.h"

#include <functional>
#include <vector>

namespace chainly {

class PuzzleManager;
class Stage;

// A deterministic player: when the board is at rest it picks the longest chain the chain finder
// meets and links it with the same press, moves and release a finger makes, through the stage's
// touch router. It plays a given number of moves, or until no move is left.
class PuzzleBot {
public:
    PuzzleBot(Stage& stage, PuzzleManager& puzzle);
    ~PuzzleBot();
    PuzzleBot(const PuzzleBot&) = delete;
    PuzzleBot& operator=(const PuzzleBot&) = delete;

    // Plays up to `moves` moves, one whenever the board is at rest (checked after every frame's clock).
    void Start(int moves);
    void Stop();
    bool IsActive() const { return m_active; }
    int MovesPlayed() const { return m_played; }
    bool ReachedGameOver() const { return m_gameOver; }
    // How hard the chain search tries: the default finds long chains (a strong player whose game
    // can run for thousands of moves); a budget near 1 plays the best pair it meets.
    void SetOptions(ChainFinder::Options options) { m_options = options; }

    // The board is at rest: no board change, no block animating, no chain held.
    bool IsBoardAtRest() const;
    // Links and releases one chain now; false when the board has no move or is not at rest.
    bool PlayOneMove();

    // Runs before each move is played, with the chain's cells (tests check the board before it).
    std::function<void(const std::vector<int>& chain)> onMove;
    // Runs once when the bot stops by itself (moves done or no move left).
    std::function<void()> onFinished;
    // While true the bot waits, as a player would while a popup covers the board.
    std::function<bool()> isPaused;

private:
    void Step();
    void Finish();

    Stage& m_stage;
    PuzzleManager& m_puzzle;
    CallHandle m_hook;
    ChainFinder::Options m_options {};
    bool m_active { false };
    bool m_gameOver { false };
    int m_target { 0 };
    int m_played { 0 };
};

}
