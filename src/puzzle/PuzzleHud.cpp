/*
 * Formats the values it is handed and writes them to the bound labels, keeping no copy of them.
 * Score, best score and coins are plain writes, while the badge and the coin gain also switch what
 * is visible. Label writes go through helpers or checks that skip a null view, so a layout may
 * leave labels out.
 */
#include "puzzle/PuzzleHud.h"

#include "engine/TextView.h"
#include "engine/TweenManager.h"
#include "data/PuzzleRecord.h"
#include "puzzle/Static.h"
#include "ui/TermLabel.h"

#include <cmath>
#include <string>

namespace chainly {

namespace {

    void SetShown(View* view, bool shown)
    {
        if (view)
            view->SetVisible(shown);
    }

    void SetText(TextView* view, const std::string& text)
    {
        if (view)
            view->SetText(text);
    }

}

void PuzzleHud::ShowScore(double currentScore)
{
    SetText(m_views.textScore, Static::ShowDoubleInShortScore(currentScore));
}

void PuzzleHud::ShowBestScore(double bestScore)
{
    std::string text = Static::ShowDoubleInShortScore(bestScore);
    // The board and the main panel each have their own label for the same value, so both are
    // written together.
    SetText(m_views.textBestScore, text);
    SetText(m_views.textMainBestScore, text);
}

void PuzzleHud::ShowCoins(int coins)
{
    std::string text = Static::FormatN0(static_cast<std::int64_t>(coins));
    SetText(m_views.textCoinCount, text);
    SetText(m_views.textMainCoinCount, text);
}

void PuzzleHud::ShowPrices(int itemNeedCoinCount, int videoRewardCoinCount)
{
    // The three items share one price.
    std::string price = Static::FormatN0(static_cast<std::int64_t>(itemNeedCoinCount));
    SetText(m_views.textItem1Count, price);
    SetText(m_views.textItem2Count, price);
    SetText(m_views.textItem3Count, price);
    std::string reward = Static::FormatPlusN0(videoRewardCoinCount);
    SetText(m_views.textVideoReward, reward);
    SetText(m_views.textMainVideoReward, reward);
}

void PuzzleHud::ShowBadge(const ChainRules::Badge& badge, Color color)
{
    // Exactly one of the two is shown: the unlimited mark or the number.
    SetShown(m_views.objcNextUnlimited, badge.unlimited);
    SetShown(m_views.textNextNumber, !badge.unlimited);
    if (m_views.imageNextNumber) {
        m_views.imageNextNumber->SetVisible(true);
        m_views.imageNextNumber->SetColor(color);
    }
    // The badge takes the score's place, and HideBadge gives it back.
    SetShown(m_views.textScore, false);
    SetText(m_views.textNextNumber, Static::ShowDoubleInShortString(badge.Number()));
    SetShown(m_views.textLinkCount, true);
    if (m_views.linkCountTerm)
        m_views.linkCountTerm->Set("Ui_ComboShort", { std::to_string(badge.linkCount) });
}

void PuzzleHud::HideBadge()
{
    SetShown(m_views.imageNextNumber, false);
    SetShown(m_views.textLinkCount, false);
    SetShown(m_views.textScore, true);
}

void PuzzleHud::ShowMainBestNumber(int bestPowerRecord, Color color)
{
    // At the top power the mark stands in for the number, whose text is still set but hidden.
    bool unlimited = bestPowerRecord >= PuzzleRecord::maxPower;
    SetShown(m_views.objcUnlimited, unlimited);
    SetShown(m_views.textMainBestNumber, !unlimited);
    // The record holds an exponent, so a best power of 10 is shown from 1024.
    SetText(m_views.textMainBestNumber, Static::ShowDoubleInShortString(std::ldexp(1.0, bestPowerRecord)));
    if (m_views.imageMainBestNumber)
        m_views.imageMainBestNumber->SetColor(color);
}

void PuzzleHud::ShowCoinGain(int amount)
{
    TextView* label = m_views.textGetAdReward;
    if (!label)
        return;
    // Ends the fade of an earlier gain, which would otherwise go on dimming the new text and hide
    // it too soon.
    m_tweens.KillTarget(*label);
    label->SetText("+" + std::to_string(amount));
    label->SetAlpha(1.0f);
    label->SetVisible(true);
    // The label stays fully visible for half a second and fades over the next half, so it is gone
    // after one second.
    m_tweens.FadeGroup(*label, 0.0f, 0.5f).SetDelay(0.5f).OnComplete([label] {
        label->SetVisible(false);
        // Alpha goes back to 1 once the label is hidden, leaving it ready for its next use.
        label->SetAlpha(1.0f);
    });
}

}
