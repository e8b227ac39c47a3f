#pragma once

namespace chainly {

class MergeAnimator;
class PuzzleManager;
class Scope;

// The double-block offer after a merge and its three answers: raise the merged block to the best
// number, double the best number itself, or close the offer. Scores and spawn ranges come from
// MergeScoring and SpawnRules; this class plays the block's turn-over through the scene's scope.
class DoubleBlockActions {
public:
    DoubleBlockActions(PuzzleManager& puzzle, Scope& scope, MergeAnimator& merge);

    // Opens the offer through the popup flow.
    void Offer(bool isSameHigh, int power);
    void RaiseToBest();
    void DoubleTheBest();
    void Close();

private:
    PuzzleManager& m_puzzle;
    Scope& m_scope;
    MergeAnimator& m_merge;
};

}
