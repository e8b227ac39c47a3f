#pragma once

#include "engine/Color.h"
#include "puzzle/ChainRules.h"
#include "puzzle/PuzzleViews.h"

namespace chainly {

class TweenManager;

// The labels around the board: score, best score, coins, item prices, video reward, the
// next-number badge with the link counter, and the main panel's best number. It only shows what
// the board and the wallet hand it; any label the layout lacks is skipped.
class PuzzleHud {
public:
    explicit PuzzleHud(TweenManager& tweens)
        : m_tweens(tweens)
    {
    }
    void Bind(const PuzzleViews& views) { m_views = views; }

    void ShowScore(double currentScore);
    void ShowBestScore(double bestScore);
    void ShowCoins(int coins);
    void ShowPrices(int itemNeedCoinCount, int videoRewardCoinCount);
    // The badge replaces the score while a chain is held.
    void ShowBadge(const ChainRules::Badge& badge, Color color);
    void HideBadge();
    void ShowMainBestNumber(int bestPowerRecord, Color color);
    // The floating "+{0}" after coins were paid on the board.
    void ShowCoinGain(int amount);

private:
    TweenManager& m_tweens;
    PuzzleViews m_views;
};

}
