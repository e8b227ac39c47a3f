/*
 * Pays a reward into the wallet and celebrates it with a growing coin and a burst of small ones.
 * If SetData comes before the popup opens, the amount is kept and OnOpen shows it; on an open
 * popup it is shown and celebrated at once. The payment happens in SetData and nowhere else, so
 * each call pays once more and opening or closing pays nothing.
 */
#include "rewards/PopupGetReward.h"

#include "data/NumberFormat.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "engine/TweenManager.h"
#include "rewards/Wallet.h"
#include "ui/Localization.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

#include <cmath>
#include <numbers>

namespace chainly {

namespace {

    constexpr Vec2 REWARD_CARD { 520.0f, 560.0f };
    constexpr float COIN { 150.0f };
    constexpr float COIN_Y { 56.0f };
    constexpr int BURST_COINS { 10 };
    constexpr float BURST_RADIUS { 190.0f };
    constexpr Vec2 OK_SIZE { 300.0f, PopupStyle::BUTTON_HEIGHT };

}

PopupGetReward::PopupGetReward(Wallet& wallet, Localization& localization)
    : PopupGetRewardBase(NAME)
    , m_wallet(wallet)
    , m_localization(localization)
{
}

PopupGetReward::~PopupGetReward() = default;

void PopupGetReward::SetData(int amount)
{
    rewardCount = amount;
    m_wallet.Credit(amount, CoinReason::Reward);
    Show();
    // Celebrate uses the stage and the views that OnOpen builds, so it has to wait for them.
    if (Root())
        Celebrate();
}

void PopupGetReward::OnOpen()
{
    View& root = *Root();
    ImageView* card = PopupStyle::Card(root, "Panel", REWARD_CARD);
    card->SetTouchable(true);

    TextView* title = ViewKit::Label(*card, "TextTitle", "", 46.0f, { 0.0f, REWARD_CARD.y * 0.5f - 66.0f }, { REWARD_CARD.x - 60.0f, 60.0f });
    m_terms.push_back(std::make_unique<TermLabel>(m_localization, *title, "Ui_GetReward"));

    // A soft halo behind the coin, and the coins that burst out of it.
    ImageView* halo = ViewKit::Card(*card, "Halo", { 0.0f, COIN_Y }, { COIN * 1.6f, COIN * 1.6f }, COIN * 0.8f,
        PopupStyle::GOLD.WithAlpha(0.16f));
    // Both halos have a radius of half their width and so are circles, 240 and 187.5 across; where
    // they overlap the gold is stronger toward the middle.
    ViewKit::Card(*halo, "HaloInner", { 0.0f, 0.0f }, { COIN * 1.25f, COIN * 1.25f }, COIN * 0.625f, PopupStyle::GOLD.WithAlpha(0.14f));
    m_burst = card->Add<View>("Burst");
    m_burst->SetPosition({ 0.0f, COIN_Y });
    m_burst->SetTouchable(false);
    m_coin = ViewKit::Card(*card, "ImageCoin", { 0.0f, COIN_Y }, { COIN, COIN }, 0.0f, Color::White());
    m_coin->SetPicture(Picture::FromFile("icons/coin.svg"));

    textRewardCount = ViewKit::Label(*card, "TextRewardCount", "+0", 72.0f, { 0.0f, -REWARD_CARD.y * 0.5f + 196.0f }, { REWARD_CARD.x - 60.0f, 84.0f },
        PopupStyle::GOLD);

    Button* ok = PopupStyle::PillButton(*card, "ButtonOk", OK_SIZE, PopupStyle::YES);
    ok->SetPosition({ 0.0f, -REWARD_CARD.y * 0.5f + 44.0f + OK_SIZE.y * 0.5f });
    m_terms.push_back(std::make_unique<TermLabel>(m_localization, *ok->Label(), "Ui_Ok"));
    ok->SetOnClick([this] { Close(); });
    SetBackButton(ok);

    // Covers an amount set before opening; until now there was no label to write it to.
    Show();
    Celebrate();
}

void PopupGetReward::Show()
{
    // No label exists before OnOpen, which calls this again.
    if (textRewardCount)
        textRewardCount->SetText("+" + NumberFormat::FormatN0(static_cast<std::int64_t>(rewardCount)));
}

void PopupGetReward::Celebrate()
{
    TweenManager& tweens = Root()->GetStage()->Tweens();
    Scope& scope = GetScope();
    // Set back by hand so that a second reward on the open popup grows from small again.
    m_coin->SetScale({ 0.4f, 0.4f });
    scope.Own(tweens.Scale(*m_coin, 1.0f, 0.45f)).SetEase(Ease::OutBack);
    // Starts at 0.2 s, while the coin is still growing, so the number follows the coin.
    scope.Own(tweens.PunchScale(*textRewardCount, { 0.25f, 0.25f }, 0.5f, 6, 0.6f)).SetDelay(0.2f);
    // Coins of an earlier burst have faded but are still children; without this they would pile
    // up. The loop needs Destroy to take each one out of m_burst at once.
    while (m_burst->ChildCount() > 0)
        m_burst->ChildAt(0)->Destroy();
    for (int i = 0; i < BURST_COINS; ++i) {
        // Ten coins stand 36 degrees apart, and the half step puts the first at 18 degrees.
        const float angle = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / BURST_COINS;
        // Every other coin stops at about 148 instead of 190, which makes two rings.
        const float reach = BURST_RADIUS * (i % 2 == 0 ? 1.0f : 0.78f);
        ImageView* coin = ViewKit::Card(*m_burst, "Coin", { 0.0f, 0.0f }, { 40.0f, 40.0f }, 0.0f, Color::White());
        coin->SetPicture(Picture::FromFile("icons/coin.svg"));
        const float delay = 0.05f + 0.02f * static_cast<float>(i);
        scope.Own(tweens.Move(*coin, { std::cos(angle) * reach, std::sin(angle) * reach }, 0.6f)).SetEase(Ease::OutCubic).SetDelay(delay);
        scope.Own(tweens.Rotate(*coin, i % 2 == 0 ? 200.0f : -200.0f, 0.6f)).SetDelay(delay);
        // The fade begins 0.45 s into the coin's own 0.6 s flight and ends 0.15 s after it. The
        // last coin starts at 0.23 s and is gone at 0.98 s.
        scope.Own(tweens.FadeGroup(*coin, 0.0f, 0.3f)).SetDelay(delay + 0.45f);
    }
}

}
