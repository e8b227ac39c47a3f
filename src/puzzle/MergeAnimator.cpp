/*
 * Plays a finished chain as one timeline and then carries out what the merge earns. Play slides
 * the blocks into one another, MergeStep scores the result at the end of the slides, and
 * AfterMerge runs once EndMoveBlock calls back, choosing between popups and ending the chain. The
 * stages share PuzzleManager's m_merge, where Play stores the best power and score from before the
 * merge, so later stages can tell what has changed.
 */
#include "puzzle/MergeAnimator.h"

#include "data/PuzzleRecord.h"
#include "engine/Scope.h"
#include "engine/Sequence.h"
#include "engine/Stage.h"
#include "puzzle/Block.h"
#include "puzzle/BurstEffect.h"
#include "puzzle/CoinAnimator.h"
#include "puzzle/EasedTimeline.h"
#include "puzzle/ExplosionEffect.h"
#include "puzzle/LinkNotes.h"
#include "puzzle/MergePlanner.h"
#include "puzzle/MergeScoring.h"
#include "puzzle/PuzzleFeedback.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/SpawnRules.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"

namespace chainly {

namespace {

    constexpr int MERGE_MAX_POWER { PuzzleRecord::maxPower };
    constexpr float SLIDE_SECONDS { 0.12f };
    constexpr float MERGE_PAUSE { 0.1f };

}

MergeAnimator::MergeAnimator(PuzzleManager& puzzle, Scope& scope)
    : m_puzzle(puzzle)
    , m_scope(scope)
{
}

void MergeAnimator::Play(const MergePlan& plan)
{
    PuzzleManager& p = m_puzzle;
    TweenManager& tweens = p.m_stage.Tweens();
    auto timeline = std::make_shared<Sequence>();
    std::vector<Block*> chain = p.selectedNumbers;
    // The board data gets its change before the animation starts, while the views catch up during
    // the timeline.
    p.m_board.BeginChange(plan.refill);
    // Each block slides onto the next, so the last one stays put and receives the result. Writing
    // j + 1 < size avoids the wrap that size - 1 would give on an empty chain.
    for (std::size_t j = 0; j + 1 < chain.size(); ++j) {
        Block* block = chain[j];
        Block* next = chain[j + 1];
        auto cell = static_cast<std::size_t>(plan.chain[j]);
        int newPower = plan.newPowers[j];
        BurstEffect* effect = cell < p.m_effects.size() ? p.m_effects[cell] : nullptr;
        if (effect)
            effect->Hide();
        // Runs when this block's turn comes, before its number changes, so the burst has the
        // colour of the old number.
        timeline->AppendCallback([&p, block, effect] {
            if (effect)
                effect->Show(p.ColorOf(block->power));
            block->SetLine(0.0f, 0.0f);
        });
        // The target is read while the timeline is being built, before any slide has moved the
        // next block out of its cell.
        TweenRef slide = tweens.Move(*block, next->Position(), SLIDE_SECONDS).SetEase(Ease::Linear);
        // Once merged, the block is lifted to the top and given its refill number, ready to drop
        // in again.
        slide.OnComplete([&p, block, newPower] {
            block->SetTopPos();
            block->StopAnimations();
            block->SetNumber(newPower, p.blockColor, false, 0);
        });
        timeline->Append(slide.Ptr());
    }
    p.m_merge = {};
    p.m_merge.getEndPower = plan.getEndPower;
    // Taken before MergeStep can raise them; AfterMerge needs the old best power to recognise a
    // new best.
    p.m_merge.currentBestPower = p.bestPower;
    p.m_merge.currentBestScore = p.bestScore;
    p.m_merge.chainLength = static_cast<int>(chain.size());
    timeline->AppendCallback([this] { MergeStep(); });
    // Holds the result briefly before the refill. A chain of three takes two slides and this
    // pause, 0.12 + 0.12 + 0.1 = 0.34 seconds of timeline before easing.
    timeline->AppendInterval(MERGE_PAUSE);

    auto eased = std::make_shared<EasedTimeline>(timeline);
    // The curve shapes the whole timeline, which is why the single slides are linear.
    eased->SetEase(p.moveCurve);
    eased->onComplete = [this] {
        // AfterMerge waits for this callback, so popups do not open before EndMoveBlock has
        // finished its work.
        m_puzzle.EndMoveBlock(false, [this] {
            ++m_puzzle.m_movesDone;
            AfterMerge();
        });
    };
    m_scope.Own(tweens.Play(eased));
}

void MergeAnimator::MergeStep()
{
    PuzzleManager& p = m_puzzle;
    const int n = p.m_merge.chainLength;
    const int endPower = p.m_merge.getEndPower;

    // Chord still returns indices when there are no notes, so the count has to be checked first.
    if (p.m_feedback && p.m_feedback->LinkNoteCount() > 0) {
        for (int note : LinkNotes::Chord(p.dragCount, p.m_feedback->LinkNoteCount()))
            p.m_feedback->PlayLinkNote(note);
    }

    // Added first, so that the HUD call below shows the new total.
    p.AddScore(MergeScoring::ScoreGain(endPower));
    p.RaiseBestScore();
    p.m_hud.ShowScore(p.currentScore);

    p.m_missions.CountMerge(n, MergeScoring::ComboLevel(n));
    int level = MergeScoring::ComboLevel(n);
    // Level 0 means no combo; ShowCheer subtracts 1 from the level to find its child view and must
    // not be given 0.
    if (level > 0) {
        ShowCheer(level);
        ComboCoins(level);
    }

    if (!p.selectedNumbers.empty())
        p.selectedNumbers.back()->SetNumber(endPower, p.blockColor, true, n);
    p.Haptic(true);
    p.SetNumberLog(endPower);

    if (MergeScoring::IsNewBestPower(p.bestPower, endPower)) {
        p.bestPower = endPower;
        p.m_record.SetCurrentBestPower(p.bestPower);
        // Compares and copies the value read back from the record, so any cap applied there
        // carries over to the all-time best.
        if (p.m_record.BestPowerRecord() < p.m_record.CurrentBestPower()) {
            p.m_record.SetBestPowerRecord(p.m_record.CurrentBestPower());
            // The badge of the best number ever stands on the game panel too.
            p.RefreshMainBestNumber();
        }
        if (p.bestPower > 8 && p.m_feedback)
            p.m_feedback->PlayMergeBest();
        p.ApplyPriceRules();
    }
    // Comes after the best power update, so the covers follow the new best.
    if (MergeScoring::CoversApply(p.bestPower))
        p.SetBestCovers();
}

void MergeAnimator::ShowCheer(int level)
{
    View* parent = m_puzzle.m_views.parentTextCheer;
    View* cheer = parent ? parent->ChildAt(static_cast<std::size_t>(level - 1)) : nullptr;
    if (!cheer)
        return;
    TweenManager& tweens = m_puzzle.m_stage.Tweens();
    tweens.KillTarget(*cheer);
    // The same view is reused for each cheer of this level, so its starting state is set afresh
    // every time.
    cheer->SetPosition({ 0.0f, 0.0f });
    cheer->SetScale(1.5f);
    cheer->SetAlpha(0.0f);
    cheer->SetVisible(true);
    tweens.Scale(*cheer, 1.0f, 0.3f).SetEase(Ease::OutBack);
    tweens.FadeGroup(*cheer, 1.0f, 0.3f).SetEase(Ease::OutBack);
    // The fade out starts after 1 second and ends at 1.5, well after the 0.3 second entrance.
    // Alpha returns to 1 only once the view is hidden.
    m_scope.Own(tweens.FadeGroup(*cheer, 0.0f, 0.5f)).SetDelay(1.0f).OnComplete([cheer] {
        cheer->SetVisible(false);
        cheer->SetAlpha(1.0f);
    });
}

void MergeAnimator::ComboCoins(int level)
{
    PuzzleManager& p = m_puzzle;
    // A combo pays as many coins as its level. With an animator the wallet is credited from its
    // callback, otherwise at once.
    auto credit = [&p, level] {
        p.m_wallet.Credit(level, CoinReason::Combo);
        p.m_hud.ShowCoinGain(level);
    };
    if (p.m_views.animatorGetCoin)
        p.m_views.animatorGetCoin->Play("Coin1", m_scope.Wrap(credit));
    else
        credit();
}

void MergeAnimator::ShowExplosionThen(std::function<void()> then)
{
    PuzzleManager& p = m_puzzle;
    // The milestone flow takes over input from here; a move started during the explosion would
    // race the removal that follows it.
    p.isMoving = true;
    auto handOff = [&p, then = std::move(then)] {
        // Cleared before `then` runs, so `then` is free to set it again.
        p.isMoving = false;
        then();
    };
    if (p.m_views.objcExplosion) {
        p.m_views.objcExplosion->SetVisible(true);
        p.m_views.objcExplosion->Play("Explosion", m_scope.Wrap(std::move(handOff)));
    } else {
        // Without an explosion view `then` runs before this method returns, so callers cannot
        // count on a delay.
        handOff();
    }
}

void MergeAnimator::ShowPopupHighBlock(int power, int startPower)
{
    // `startPower` is passed on to OnHighBlockClosed, so it has to be the value from before any
    // rise of the spawn range.
    m_puzzle.m_flow->ShowPopupHighBlock(power, startPower, m_puzzle.blockColor, m_scope.Wrap([this](int n) { m_puzzle.coinsRewarded.Emit(n); }),
        m_scope.Wrap([this, startPower] { m_puzzle.OnHighBlockClosed(startPower); }));
}

void MergeAnimator::ShowShareOrHighBlock(int popupPower, int popupStartPower, int shareBestPower)
{
    PuzzleManager& p = m_puzzle;
    // Offers sharing only above power 10 and when the merge beat the earlier best score. Storing
    // the new score keeps the offer from repeating for it, and the high block popup then follows
    // from the share popup's callback.
    if (shareBestPower > 10 && p.bestScore > p.m_merge.currentBestScore) {
        p.m_merge.currentBestScore = p.bestScore;
        p.m_flow->ShowPopupShare(shareBestPower, p.blockColor,
            m_scope.Wrap([this, popupPower, popupStartPower] { ShowPopupHighBlock(popupPower, popupStartPower); }));
        return;
    }
    ShowPopupHighBlock(popupPower, popupStartPower);
}

void MergeAnimator::AfterMerge()
{
    PuzzleManager& p = m_puzzle;
    PuzzleManager::MergeRecord& merge = p.m_merge;
    const int power = merge.getEndPower;
    switch (MergeScoring::AfterMergeChoice(power, merge.currentBestPower, p.bestPower)) {
    case MergeScoring::AfterMerge::NewBest:
        merge.currentBestPower = power;
        if (power >= 9) {
            // Read from the record before the next lines overwrite it, as the popup needs the old
            // start power.
            merge.getCurrentStartPower = p.m_record.NextStartPower();
            p.nextStartPower = SpawnRules::NextStartPowerFor(power);
            p.m_record.SetNextStartPower(p.nextStartPower);
            p.SavePuzzleData();
            // `merge` refers to p.m_merge and is read when the explosion ends, so no new Play,
            // which resets it, may begin before then.
            ShowExplosionThen([this, &merge] {
                ShowShareOrHighBlock(merge.currentBestPower, merge.getCurrentStartPower, merge.currentBestPower);
            });
        } else {
            p.CheckShowPopupReview();
        }
        p.EndChain();
        return;
    case MergeScoring::AfterMerge::Plain:
        p.EndChain();
        p.CheckShowPopupReview();
        return;
    case MergeScoring::AfterMerge::DoubleBelowBest:
        // Neither double case ends the chain here, unlike the others; ShowDoubleBlock takes over.
        p.ShowDoubleBlock(false, power);
        return;
    case MergeScoring::AfterMerge::DoubleSameBest:
        p.ShowDoubleBlock(true, power);
        return;
    case MergeScoring::AfterMerge::Otherwise:
        // A block at the power cap cannot set a new best, yet it still gets the explosion and
        // popup. The selection is checked before EndChain, and the start power passed on is the
        // current one, since the range does not change here.
        if (!p.selectedNumbers.empty() && p.m_board.PowerAt(p.selectedNumbers.back()->index) >= MERGE_MAX_POWER)
            ShowExplosionThen([this, &p, &merge] { ShowShareOrHighBlock(p.bestPower, p.nextStartPower, merge.currentBestPower); });
        p.EndChain();
        p.CheckShowPopupReview();
        return;
    }
}

}
