#pragma once

namespace chainly {

class PuzzleManager;
class Scope;

// The undo item carried out: the board, the score and the spawn base put back from the snapshot,
// each cell turning over to its old number, then the game values that follow from the restored board.
class UndoActions {
public:
    UndoActions(PuzzleManager& puzzle, Scope& scope)
        : m_puzzle(puzzle)
        , m_scope(scope)
    {
    }

    void OnTouchUnDo();

private:
    PuzzleManager& m_puzzle;
    Scope& m_scope;
};

}
