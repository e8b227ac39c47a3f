/*
 * Shows the result of a finished game and offers the ways on from it. SetData stores the power,
 * the colours and the continue price, OnOpen builds the views, and Apply fills them in; SetData
 * and OnOpen may come in either order, because whichever runs second calls Apply. The key handlers
 * run the action set by the owner and then close, while sharing leaves the popup open. Continuing
 * is the one way that costs coins, and it takes them before the action runs.
 */
#include "flow/PopupGameOver.h"

#include "data/PuzzleRecord.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "flow/PanelStyle.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BlockTile.h"
#include "puzzle/ExplosionEffect.h"
#include "puzzle/IconView.h"
#include "puzzle/ItemModes.h"
#include "puzzle/Static.h"
#include "rewards/Wallet.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

#include <algorithm>
#include <cmath>

namespace chainly {

namespace {

    // Child positions count from the card's centre with y upwards, so the card reaches from -520
    // to 520 vertically.
    constexpr Vec2 CARD { 640.0f, 1040.0f };
    constexpr float TILE { 170.0f };
    constexpr float BLOCKS_Y { 250.0f };
    constexpr float CARD_SCORE_Y { -20.0f };

}

PopupGameOver::PopupGameOver(PuzzleRecord& record, Wallet& wallet, Localization& localization, PopupController& popups, Share share)
    : PopupGameOverBase(NAME)
    , m_record(record)
    , m_wallet(wallet)
    , m_localization(localization)
    , m_popups(popups)
    , m_share(std::move(share))
{
}

// Defined here, where TermLabel is a complete type, because the header only forward-declares it
// and m_terms has to delete its elements.
PopupGameOver::~PopupGameOver() = default;

// The price is flat up to power 8 and then grows by 30 coins a step: power 8 costs 3 × 250 = 750,
// power 9 costs 3 × 260 = 780, power 12 costs 3 × 290 = 870. Powers above maxPower cost the same
// as maxPower.
int PopupGameOver::ContinueNeedCoin(int power)
{
    const int q = std::min(power, PuzzleRecord::maxPower);
    return 3 * (q >= 9 ? q * 10 + 170 : 250);
}

void PopupGameOver::SetData(int power, const ColorList& colors)
{
    m_power = std::min(power, PuzzleRecord::maxPower);
    m_colors = colors;
    needCount = ContinueNeedCoin(m_power);
    m_hasData = true;
    // Before the popup is opened there are no views to fill, so the values wait in the fields and
    // OnOpen applies them.
    if (Root())
        Apply();
}

void PopupGameOver::OnOpen()
{
    View& root = *Root();
    // The TermLabel objects are kept in m_terms so that they live on after OnOpen returns, as long
    // as the popup does.
    auto term = [this](TextView& label, const char* name) { m_terms.push_back(std::make_unique<TermLabel>(m_localization, label, name)); };

    ImageView* card = PopupStyle::Card(root, "Panel", CARD);
    card->SetTouchable(true);
    term(*ViewKit::Label(*card, "TextTitle", "", 56.0f, { 0.0f, CARD.y * 0.5f - 80.0f }, { 560.0f, 70.0f }), "Ui_GameOver");

    // This game's best block beside the best ever.
    auto block = [&](const char* name, float x, const char* caption, BlockTile** tile, TextView** number, View** unlimited) {
        term(*ViewKit::Label(*card, std::string(name) + "Caption", "", 28.0f, { x, BLOCKS_Y + TILE * 0.5f + 30.0f }, { 260.0f, 36.0f },
                 PopupStyle::TEXT_DIM),
            caption);
        *tile = card->Add<BlockTile>(name);
        (*tile)->SetPosition({ x, BLOCKS_Y });
        (*tile)->SetSize({ TILE, TILE });
        (*tile)->SetCornerRadius(TILE * 0.2f);
        (*tile)->SetTouchable(false);
        *number = PanelStyle::Label(**tile, std::string(name) + "Number", 68.0f, { 0.0f, 3.0f }, { TILE - 28.0f, 100.0f });
        // The mark lies over the number in the same tile and starts hidden; ShowBlock later shows
        // exactly one of the two.
        TextView* mark = PanelStyle::Label(**tile, std::string(name) + "Unlimited", 110.0f, { 0.0f, 6.0f }, { TILE - 28.0f, 130.0f });
        mark->SetText("\u221E");
        mark->SetVisible(false);
        *unlimited = mark;
    };
    block("ImageBlockBg", -150.0f, "Ui_ThisGame", &imageBlockBg, &textNumber, &objcUnlimited);
    block("ImageBestBlockBg", 150.0f, "Ui_Best", &imageBestBlockBg, &textBestBlockNumber, &objcBestUnlimited);
    // The block helper derived the names from the tile names; these calls replace them with the
    // marks' own.
    objcUnlimited->SetName("ObjcGameUnlimited");
    objcBestUnlimited->SetName("ObjcBestUnlimited");

    // The score, with the celebration behind it when this game made the best block ever.
    objcBestScore = card->Add<ExplosionEffect>(GetScope().GetStage().Tweens(), "ObjcBestScore");
    // Added before the score label and at the same position, so the celebration sits behind the
    // score.
    objcBestScore->SetPosition({ 0.0f, CARD_SCORE_Y });
    objcBestScore->SetColor(PopupStyle::GOLD);
    objcBestScore->SetTouchable(false);
    // The new-record badge and the plain score caption share one spot above the score. Both are
    // built here, and Apply shows one and hides the other.
    auto* newRecord = ViewKit::Card(*card, "ObjcNewRecord", { 0.0f, CARD_SCORE_Y + 86.0f }, { 300.0f, 50.0f }, 25.0f, NEW_RECORD);
    term(*ViewKit::Label(*newRecord, "TextNewRecord", "", 30.0f, { 0.0f, 0.0f }, { 280.0f, 40.0f }), "Ui_NewRecord");
    objcNewRecord = newRecord;
    TextView* lowRecord = ViewKit::Label(*card, "ObjcLowRecord", "", 30.0f, { 0.0f, CARD_SCORE_Y + 86.0f }, { 300.0f, 40.0f },
        PopupStyle::TEXT_DIM);
    term(*lowRecord, "Ui_Score");
    objcLowRecord = lowRecord;
    textScore = ViewKit::Label(*card, "TextFinalScore", "0", 84.0f, { 0.0f, CARD_SCORE_Y }, { 420.0f, 100.0f });
    imageArrow = ViewKit::Label(*card, "ImageArrow", "\u25BC", 44.0f, { 215.0f, CARD_SCORE_Y }, { 56.0f, 56.0f });
    // The caption is right-aligned and its box ends at x = -110 + 110 = 0; the value is
    // left-aligned and its box starts at 112 - 100 = 12. The two therefore meet near the centre
    // with a gap of 12, however long the translated caption or the number is.
    TextView* bestCaption = ViewKit::Label(*card, "TextBestScoreCaption", "", 28.0f, { -110.0f, CARD_SCORE_Y - 80.0f }, { 220.0f, 36.0f },
        PopupStyle::TEXT_DIM, true, HAlign::Right);
    term(*bestCaption, "Ui_BestScore");
    textBestScore = ViewKit::Label(*card, "TextFinalBestScore", "0", 34.0f, { 112.0f, CARD_SCORE_Y - 80.0f }, { 200.0f, 42.0f }, PopupStyle::GOLD,
        true, HAlign::Left);

    // Continue: the same game, for coins.
    Button* keep = PopupStyle::PillButton(*card, "ButtonContinue", { 460.0f, 110.0f }, PopupStyle::YES);
    keep->SetPosition({ 0.0f, -250.0f });
    TextView* keepLabel = ViewKit::Label(*keep, "TextContinue", "", 40.0f, { -90.0f, 0.0f }, { 220.0f, 56.0f });
    term(*keepLabel, "Ui_Continue");
    ImageView* price = ViewKit::Card(*keep, "Price", { 130.0f, 0.0f }, { 160.0f, 60.0f }, 30.0f, Color { 0.0f, 0.0f, 0.0f, 0.22f });
    auto* coin = price->Add<IconView>(IconView::Kind::Coin, "Coin");
    coin->SetSize({ 38.0f, 38.0f });
    coin->SetPosition({ -56.0f, 0.0f });
    coin->SetColor(PopupStyle::GOLD);
    textContinueNeedCoin = ViewKit::Label(*price, "TextContinueNeedCoin", "0", 32.0f, { 18.0f, 0.0f }, { 110.0f, 44.0f }, PopupStyle::GOLD);
    keep->SetOnClick([this] { OnContinue(); });

    // Home, replay and share, each a round key with its caption.
    auto key = [&](const char* name, const char* icon, float x, const char* caption) {
        // The key's centre is at y = -520 + 130 = -390 and its lower edge at -442. The caption's
        // box is centred at -466 and reaches up to -449, so it stays just clear of the key.
        Button* button = PanelStyle::IconButton(*card, name, icon, { x, -CARD.y * 0.5f + 130.0f }, 104.0f);
        term(*ViewKit::Label(*card, std::string(name) + "Caption", "", 26.0f, { x, -CARD.y * 0.5f + 54.0f }, { 170.0f, 34.0f },
                 PopupStyle::TEXT_DIM),
            caption);
        return button;
    };
    Button* home = key("ButtonGoToHome", "home", -170.0f, "Ui_Home");
    home->SetOnClick([this] { OnGoToHome(); });
    key("ButtonReplay", "play", 0.0f, "Ui_Replay")->SetOnClick([this] { OnReplay(); });
    key("ButtonShare", "share", 170.0f, "Ui_Share")->SetOnClick([this] { OnShare(); });
    // The back key takes the player home, as the game panel's own back key does.
    SetBackButton(home);

    // Without data the views keep their placeholder texts until SetData arrives and calls Apply
    // itself.
    if (m_hasData)
        Apply();
}

// Fills one tile for a block of value 2^power. At maxPower or above the unlimited mark replaces
// the number; an empty colour list falls back to the default palette.
void PopupGameOver::ShowBlock(BlockTile& tile, TextView& number, View& unlimited, int power)
{
    const bool capped = power >= PuzzleRecord::maxPower;
    tile.SetColor(BlockPalette::ColorOf(m_colors.empty() ? BlockPalette::Default() : m_colors, power));
    unlimited.SetVisible(capped);
    number.SetVisible(!capped);
    // ldexp gives 2^power as a double, for example 1024 for power 10, so large powers don't
    // overflow as an integer shift would.
    number.SetText(Static::ShowDoubleInShortString(std::ldexp(1.0, power)));
}

void PopupGameOver::Apply()
{
    // Capped in the same way as m_power in SetData, so both tiles look up their colour within the
    // same range.
    const int best = std::min(m_record.BestPowerRecord(), PuzzleRecord::maxPower);
    ShowBlock(*imageBlockBg, *textNumber, *objcUnlimited, m_power);
    ShowBlock(*imageBestBlockBg, *textBestBlockNumber, *objcBestUnlimited, best);
    textContinueNeedCoin->SetText(Static::FormatN0(static_cast<std::int64_t>(needCount)));
    textScore->SetText(Static::ShowDoubleInShortScore(m_record.CurrentScore()));
    textBestScore->SetText(Static::ShowDoubleInShortScore(m_record.BestScoreRecord()));

    // Equality counts as a new record, so a game whose best power is 10 qualifies when the stored
    // best is also 10. The test compares block powers, not scores, although it also decides the
    // tint of the score.
    const bool isNewRecord = m_record.CurrentBestPower() >= m_record.BestPowerRecord();
    objcNewRecord->SetVisible(isNewRecord);
    objcLowRecord->SetVisible(!isNewRecord);
    // The arrow points down below the best block ever, up on it.
    imageArrow->SetScale(Vec2 { 1.0f, isNewRecord ? -1.0f : 1.0f });
    const Color tint = isNewRecord ? NEW_RECORD : LOW_RECORD;
    imageArrow->SetColor(tint);
    textScore->SetColor(tint);
    if (isNewRecord)
        objcBestScore->Play("Explosion", nullptr);
}

// The state check ignores taps unless the popup is fully open, so coins can't be spent while it is
// opening or closing.
void PopupGameOver::OnContinue()
{
    if (GetState() != State::Open)
        return;
    // Spend both tests and takes the coins. When it fails, the popup stays open behind the message
    // and the player can still choose another way on.
    if (!m_wallet.Spend(needCount, CoinReason::Continue)) {
        m_popups.ShowPopupMessage(m_localization.Term(ItemModes::NOT_ENOUGH_COIN), nullptr);
        return;
    }
    // The action runs before Close, while the popup is still open; an unset action is skipped and
    // the popup closes all the same.
    if (actionContinue)
        actionContinue();
    Close();
}

void PopupGameOver::OnReplay()
{
    if (GetState() != State::Open)
        return;
    if (actionReplay)
        actionReplay();
    Close();
}

void PopupGameOver::OnGoToHome()
{
    if (GetState() != State::Open)
        return;
    if (actionGoHome)
        actionGoHome();
    Close();
}

void PopupGameOver::OnShare()
{
    // One share at a time: further taps are ignored until done has run. Without a share function
    // the key does nothing.
    if (isProcessing || !m_share)
        return;
    // Set before the call, because a share that runs done at once would otherwise have its reset
    // overwritten and leave the key blocked.
    isProcessing = true;
    m_share(GetScope().Wrap([this] { isProcessing = false; }));
}

}
