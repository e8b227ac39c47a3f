/*
 * Offers help when no move is left: two items for coins, free coins for a video, or declining.
 * SetData takes the four actions and works out the price and the video reward from the current
 * game's best power, OnOpen builds the views, and Apply writes the amounts into them. The click
 * methods only check and forward: none of them takes coins or calls Close, so both are left to the
 * actions and the code behind them.
 */
#include "flow/PopupOutOfMove.h"

#include "ads/RewardedVideos.h"
#include "data/PuzzleRecord.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "flow/PanelStyle.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/IconView.h"
#include "puzzle/ItemPrices.h"
#include "puzzle/ItemModes.h"
#include "puzzle/Static.h"
#include "rewards/Wallet.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

namespace chainly {

namespace {

    // Positions count from the centre of the parent view with y upwards, so the title at half the
    // card's height minus 76 lies just below the upper edge.
    constexpr Vec2 OUT_OF_MOVE_CARD { 620.0f, 860.0f };
    constexpr Vec2 ITEM { 250.0f, 300.0f };
    constexpr float ITEMS_Y { 60.0f };
    const Color HAMMER { Color::Hex(0xF08A3C) };
    const Color SWITCH { Color::Hex(0x4FA3F0) };

}

PopupOutOfMove::PopupOutOfMove(PuzzleRecord& record, Wallet& wallet, Localization& localization, PopupController& popups,
    RewardedVideos& videos)
    : PopupOutOfMoveBase(NAME)
    , m_record(record)
    , m_wallet(wallet)
    , m_localization(localization)
    , m_popups(popups)
    , m_videos(videos)
{
}

// Defined here because deleting the elements of m_terms needs the full TermLabel type, which the
// header only forward-declares.
PopupOutOfMove::~PopupOutOfMove() = default;

void PopupOutOfMove::SetData(std::function<void(int)> getActionGetFreeCoin, std::function<void()> getActionHammer,
    std::function<void()> getActionSwitch, std::function<void()> getActionNoThanks)
{
    actionGetFreeCoin = std::move(getActionGetFreeCoin);
    actionHammer = std::move(getActionHammer);
    actionSwitch = std::move(getActionSwitch);
    actionNoThanks = std::move(getActionNoThanks);
    // The power is read once, at this call. If the game's best power changes later, SetData has to
    // be called again for the amounts to follow.
    const int p = m_record.CurrentBestPower();
    needCount = ItemPrices::ItemNeedCoinCount(p);
    videoRewardCoinCount = ItemPrices::VideoRewardCoinCount(p);
    // The labels exist only after OnOpen, which calls Apply itself at its end; a call while the
    // popup is already built refreshes them here.
    if (Root())
        Apply();
}

void PopupOutOfMove::Apply()
{
    // Both items cost the same, so one needCount feeds both labels and the coin check.
    textHammerNeedCoin->SetText(Static::FormatN0(static_cast<std::int64_t>(needCount)));
    textSwitchNeedCoin->SetText(Static::FormatN0(static_cast<std::int64_t>(needCount)));
    textVideoReward->SetText(Static::FormatPlusN0(videoRewardCoinCount));
}

void PopupOutOfMove::OnOpen()
{
    View& root = *Root();
    // Keeps each TermLabel in m_terms, since the object would otherwise be gone when OnOpen
    // returns.
    auto term = [this](TextView& label, const char* name) { m_terms.push_back(std::make_unique<TermLabel>(m_localization, label, name)); };

    ImageView* card = PopupStyle::Card(root, "Panel", OUT_OF_MOVE_CARD);
    card->SetTouchable(true);
    term(*ViewKit::Label(*card, "TextTitle", "", 50.0f, { 0.0f, OUT_OF_MOVE_CARD.y * 0.5f - 76.0f }, { 540.0f, 64.0f }), "Ui_NoMoreMoves");
    term(*ViewKit::Label(*card, "TextDescript", "", 28.0f, { 0.0f, OUT_OF_MOVE_CARD.y * 0.5f - 136.0f }, { 540.0f, 40.0f }, PopupStyle::TEXT_DIM),
        "Ui_OutOfMoveDesc");

    // An item key: its icon on a tile of the item's colour, its name, and its price in coins.
    auto itemKey = [&](const char* name, float x, IconView::Kind kind, Color color, const char* title, TextView** price) {
        // The whole 250 by 300 key is the button, with the icon, name and price as its children.
        // Stacked from the centre, the tile spans y from 114 down to -14, the name is centred at
        // -44, and the price pill ends at -130, which leaves 20 above the lower edge.
        auto* key = card->Add<Button>(name);
        key->SetPosition({ x, ITEMS_Y });
        key->SetSize(ITEM);
        key->SetCornerRadius(32.0f);
        key->SetColor(PanelStyle::CARD_LIGHT);
        ImageView* tile = ViewKit::Card(*key, "Tile", { 0.0f, 50.0f }, { 128.0f, 128.0f }, 30.0f, color);
        auto* icon = tile->Add<IconView>(kind, "Icon");
        icon->SetSize({ 88.0f, 88.0f });
        icon->SetColor(Color::White());
        term(*ViewKit::Label(*key, "TextName", "", 32.0f, { 0.0f, -44.0f }, { ITEM.x - 30.0f, 40.0f }), title);
        ImageView* pill = ViewKit::Card(*key, "Price", { 0.0f, -104.0f }, { 170.0f, 52.0f }, 26.0f, PopupStyle::CARD);
        auto* coin = pill->Add<IconView>(IconView::Kind::Coin, "Coin");
        coin->SetSize({ 36.0f, 36.0f });
        coin->SetPosition({ -56.0f, 0.0f });
        coin->SetColor(PopupStyle::GOLD);
        *price = ViewKit::Label(*pill, std::string(name) + "NeedCoin", "0", 30.0f, { 18.0f, 0.0f }, { 110.0f, 40.0f }, PopupStyle::GOLD);
        return key;
    };
    // With a width of 250, centres at -140 and 140 leave 30 between the two keys and 45 to each
    // side of the 620 wide card.
    itemKey("ButtonHammer", -140.0f, IconView::Kind::Hammer, HAMMER, "Ui_Hammer", &textHammerNeedCoin)->SetOnClick([this] { OnClickHammer(); });
    itemKey("ButtonSwitch", 140.0f, IconView::Kind::Switch, SWITCH, "Ui_Switch", &textSwitchNeedCoin)->SetOnClick([this] { OnClickSwitch(); });

    Button* video = PopupStyle::PillButton(*card, "ButtonGetFreeCoin", { 420.0f, PopupStyle::BUTTON_HEIGHT }, PopupStyle::YES);
    video->SetPosition({ 0.0f, -210.0f });
    auto* videoIcon = video->Add<IconView>(IconView::Kind::Video, "Icon");
    videoIcon->SetSize({ 52.0f, 52.0f });
    videoIcon->SetPosition({ -158.0f, 0.0f });
    videoIcon->SetColor(Color::White());
    term(*ViewKit::Label(*video, "TextFreeCoin", "", 34.0f, { -28.0f, 0.0f }, { 180.0f, 44.0f }), "Ui_FreeCoins");
    textVideoReward = ViewKit::Label(*video, "TextVideoReward", "+0", 34.0f, { 135.0f, 0.0f }, { 110.0f, 44.0f }, PopupStyle::GOLD);
    video->SetOnClick([this] { OnClickGetFreeCoin(); });

    auto* noThanks = card->Add<Button>("ButtonNoThanks");
    noThanks->SetPosition({ 0.0f, -OUT_OF_MOVE_CARD.y * 0.5f + 70.0f });
    noThanks->SetSize({ 300.0f, 70.0f });
    // Fully transparent, so the key looks like plain text but keeps a touch area of 300 by 70.
    noThanks->SetColor(Color { 0.0f, 0.0f, 0.0f, 0.0f });
    noThanks->Label()->SetFontSize(32.0f);
    noThanks->Label()->SetColor(PopupStyle::TEXT_DIM);
    noThanks->Label()->SetSize({ 280.0f, 50.0f });
    // A translation wider than the 280 box is made smaller instead of running past it.
    noThanks->Label()->Style().shrinkToFit = true;
    term(*noThanks->Label(), "Ui_NoThanks");
    noThanks->SetOnClick([this] { OnClickNoThanks(); });
    // No close of its own: the back key declines, as the no-thanks key does.
    SetBackButton(noThanks);

    // Unconditional, unlike in the game-over popup: if SetData hasn't run, the labels show the
    // default amounts from the header, 100 and 120.
    Apply();
}

// Having exactly the price is enough: 100 coins cover an item of 100. Nothing is reserved here, so
// the balance can still change before the item is used.
bool PopupOutOfMove::HasCoinsOrSays()
{
    if (m_wallet.Coins() >= needCount)
        return true;
    m_popups.ShowPopupMessage(m_localization.Term(ItemModes::NOT_ENOUGH_COIN), nullptr);
    return false;
}

void PopupOutOfMove::OnClickHammer()
{
    // The coin check comes first, so a player who is short gets the message even when no action is
    // set.
    if (HasCoinsOrSays() && actionHammer)
        actionHammer();
}

void PopupOutOfMove::OnClickSwitch()
{
    if (HasCoinsOrSays() && actionSwitch)
        actionSwitch();
}

void PopupOutOfMove::OnClickGetFreeCoin()
{
    // The video's callback may run after this popup has gone, so it captures the controller by
    // reference and not this. The controller must outlive the video. The part that does need the
    // popup is wrapped by the popup's scope.
    PopupController& popups = m_popups;
    // The reward popup credits the coins; its close hands them to the opener's toast.
    auto reward = GetScope().Wrap([this] {
        // The count and the toast action are copied into the closing callback, so it reads nothing
        // from this popup when the reward popup closes, and later changes by SetData don't affect
        // it.
        const int count = videoRewardCoinCount;
        std::function<void(int)> toast = actionGetFreeCoin;
        m_popups.ShowPopupGetReward(count, [toast, count] {
            if (toast)
                toast(count);
        });
    });
    // Raised before the video is requested and taken down first thing in the callback, whether or
    // not a reward was earned, so a failed or abandoned video doesn't leave the indicator up.
    popups.ShowIndicator(true);
    m_videos.ShowRewardVideo([&popups, reward](bool rewarded) mutable {
        popups.ShowIndicator(false);
        if (rewarded)
            reward();
    });
}

void PopupOutOfMove::OnClickNoThanks()
{
    if (actionNoThanks)
        actionNoThanks();
}

}
