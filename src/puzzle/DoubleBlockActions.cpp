/*
 * Carries out the answer to the double-block popup. Offer opens it with one of two accept actions,
 * which share a path: take a snapshot, end the chain, shrink the last linked block to nothing,
 * change its power while it cannot be seen, grow it back, then score and save. The steps are
 * chained through OnComplete, so board power and score change later than the call that starts
 * them.
 */
#include "puzzle/DoubleBlockActions.h"

#include "data/PuzzleRecord.h"
#include "engine/Scope.h"
#include "engine/Stage.h"
#include "puzzle/Block.h"
#include "puzzle/MergeAnimator.h"
#include "puzzle/MergeScoring.h"
#include "puzzle/PuzzleFeedback.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/SpawnRules.h"
#include "puzzle/Static.h"

#include <algorithm>

namespace chainly {

namespace {

    constexpr int MAX_POWER { PuzzleRecord::maxPower };
    constexpr float SCALE_SECONDS { 0.2f };

}

DoubleBlockActions::DoubleBlockActions(PuzzleManager& puzzle, Scope& scope, MergeAnimator& merge)
    : m_puzzle(puzzle)
    , m_scope(scope)
    , m_merge(merge)
{
}

void DoubleBlockActions::Offer(bool isSameHigh, int power)
{
    m_puzzle.m_flow->ShowPopupDoubleBlock(isSameHigh, power, m_puzzle.blockColor,
        isSameHigh ? std::function<void()>(m_scope.Wrap([this] { DoubleTheBest(); }))
                   : std::function<void()>(m_scope.Wrap([this] { RaiseToBest(); })),
        m_scope.Wrap([this](int n) { m_puzzle.coinsRewarded.Emit(n); }), m_scope.Wrap([this] { Close(); }));
}

void DoubleBlockActions::RaiseToBest()
{
    PuzzleManager& p = m_puzzle;
    if (p.selectedNumbers.empty())
        return;
    // Taken while the board still holds the old power; SetPower runs when the shrink ends.
    p.TakeUndoSnapshot();
    // Fetched before EndChain, since the callbacks below need the block after the chain has ended.
    Block* block = p.selectedNumbers.back();
    p.EndChain();
    TweenManager& tweens = p.m_stage.Tweens();
    m_scope.Own(tweens.Scale(*block, 0.0f, SCALE_SECONDS)).OnComplete([this, &p, &tweens, block] {
        // Model and view change together so that PowerAt and the number shown agree; block->index
        // is read now, not when the tween began.
        p.m_board.SetPower(block->index, p.bestPower);
        block->SetNumber(p.bestPower, p.blockColor, false, 0);
        m_scope.Own(tweens.Scale(*block, 1.0f, SCALE_SECONDS)).OnComplete([&p] {
            p.AddScore(MergeScoring::ScoreGain(p.bestPower));
            p.SetNumberLog(p.bestPower);
            p.RaiseBestScore();
            p.m_hud.ShowScore(p.currentScore);
            p.startGameTime = Static::NowTime();
            p.SetBestCovers();
            p.SavePuzzleData();
        });
    });
}

void DoubleBlockActions::DoubleTheBest()
{
    PuzzleManager& p = m_puzzle;
    if (p.selectedNumbers.empty())
        return;
    // At MAX_POWER the best stays put, and the block is set to that same power.
    p.bestPower = std::min(p.bestPower + 1, MAX_POWER);
    p.TakeUndoSnapshot();
    Block* block = p.selectedNumbers.back();
    p.EndChain();
    TweenManager& tweens = p.m_stage.Tweens();
    m_scope.Own(tweens.Scale(*block, 0.0f, SCALE_SECONDS)).OnComplete([this, &p, &tweens, block] {
        if (p.bestPower > 8 && p.m_feedback)
            p.m_feedback->PlayMergeBest();
        p.SetNumberLog(p.bestPower);
        p.m_board.SetPower(block->index, p.bestPower);
        block->SetNumber(p.bestPower, p.blockColor, false, 0);
        m_scope.Own(tweens.Scale(*block, 1.0f, SCALE_SECONDS)).OnComplete([this, &p] {
            p.m_record.SetCurrentBestPower(p.bestPower);
            if (p.m_record.BestPowerRecord() < p.bestPower)
                p.m_record.SetBestPowerRecord(p.bestPower);
            p.ApplyPriceRules();
            p.AddScore(MergeScoring::ScoreGain(p.bestPower));
            p.RaiseBestScore();
            p.m_hud.ShowScore(p.currentScore);
            PuzzleManager::MergeRecord& merge = p.m_merge;
            // Read before SetNextStartPower below replaces it, so the popup gets the start power
            // from before this doubling.
            merge.getCurrentStartPower = p.m_record.NextStartPower();
            p.nextStartPower = SpawnRules::NextStartPowerFor(p.bestPower);
            p.m_record.SetNextStartPower(p.nextStartPower);
            // merge refers to the manager's own record, so currentBestPower is read when the
            // callback runs, not here.
            m_merge.ShowExplosionThen([this, &p, &merge] { m_merge.ShowShareOrHighBlock(p.bestPower, merge.getCurrentStartPower, merge.currentBestPower); });
            p.SavePuzzleData();
        });
    });
}

// Takes no snapshot and saves nothing itself, as it sets no power.
void DoubleBlockActions::Close()
{
    m_puzzle.startGameTime = Static::NowTime();
    m_puzzle.EndChain();
}

}
