#pragma once

#include <functional>

namespace chainly {

class Block;
class PuzzleManager;
class Scope;

// The hammer item on the board: the tap that strikes (or is refused on the best block), the hammer's
// swing, and the board change it makes, which ends through EndMoveBlock like every other change.
class HammerActions {
public:
    HammerActions(PuzzleManager& puzzle, Scope& scope)
        : m_puzzle(puzzle)
        , m_scope(scope)
    {
    }

    void PlayHammer(Block& getBlock);
    void HammerAttack(Block& getBlock, std::function<void()> endAction);

private:
    void Strike(Block& block);
    void End();

    PuzzleManager& m_puzzle;
    Scope& m_scope;
};

}
