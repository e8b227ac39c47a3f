#pragma once

#include <functional>

namespace chainly {

struct MergePlan;
class PuzzleManager;
class Scope;

// Plays a released chain's merge: the slides along the chain, the merge step (score, combo, best
// number), and once the board has settled what the merge leads to (the milestone explosion, the share
// and high-block popups, the double-block offer). MergePlanner made the plan and MergeScoring makes
// every choice; this class only plays them on the board's views, through the scene's scope.
class MergeAnimator {
public:
    MergeAnimator(PuzzleManager& puzzle, Scope& scope);

    void Play(const MergePlan& plan);
    // Holds input through the explosion, then hands over to `then`.
    void ShowExplosionThen(std::function<void()> then);
    void ShowShareOrHighBlock(int popupPower, int popupStartPower, int shareBestPower);

private:
    void MergeStep();
    void AfterMerge();
    void ShowCheer(int level);
    void ComboCoins(int level);
    void ShowPopupHighBlock(int power, int startPower);

    PuzzleManager& m_puzzle;
    Scope& m_scope;
};

}
