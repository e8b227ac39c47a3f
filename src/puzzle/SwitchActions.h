#pragma once

namespace chainly {

class Block;
class PuzzleManager;
class Scope;

// The switch item on the board: the taps that pick two blocks (ItemRules decides what each does),
// the swap of their numbers with the best-number covers following, and the charge once it has played.
class SwitchActions {
public:
    SwitchActions(PuzzleManager& puzzle, Scope& scope)
        : m_puzzle(puzzle)
        , m_scope(scope)
    {
    }

    // A tap on `block` in switch mode.
    void Select(Block& block);

private:
    void Swap(Block& first, Block& second);
    void Finish();

    PuzzleManager& m_puzzle;
    Scope& m_scope;
};

}
