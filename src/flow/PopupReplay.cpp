/*
 * Builds the start-number choice and turns the block a player taps into a paid start. OnOpen
 * creates the views and Apply fills them from the best power and the colours; Apply runs only once
 * both views and data exist, so either SetData or OnOpen triggers it. A tap travels from
 * StartBlock through its callback to OnSelect, which stores start power, next-start power and
 * price. OnClickGetStart reads nothing but those stored values, so they have to stay in step with
 * the framed block.
 */
#include "flow/PopupReplay.h"

#include "data/PuzzleRecord.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "engine/Scope.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "flow/PanelStyle.h"
#include "flow/StartBlock.h"
#include "flow/StartNumberRules.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BlockTile.h"
#include "puzzle/RoundedFrame.h"
#include "puzzle/Static.h"
#include "rewards/Wallet.h"
#include "ui/PopupController.h"
#include "ui/Localization.h"
#include "ui/TermLabel.h"

#include <cmath>

namespace chainly {

namespace {

    constexpr Vec2 REPLAY_CARD { 640.0f, 900.0f };
    constexpr float PREVIEW { 150.0f };
    constexpr float GRID_Y { -84.0f };
    constexpr float PITCH_X { 176.0f };
    constexpr float PITCH_Y { 180.0f };
    constexpr int PER_ROW { 3 };

}

PopupReplay::PopupReplay(PuzzleRecord& record, Wallet& wallet, Localization& localization, PopupController& popups)
    : PopupReplayBase(NAME)
    , m_record(record)
    , m_wallet(wallet)
    , m_localization(localization)
    , m_popups(popups)
{
}

// Defined here because the header only forward-declares TermLabel, and the unique_ptrs in m_terms
// need the complete type to delete it.
PopupReplay::~PopupReplay() = default;

void PopupReplay::SetData(const ColorList& colors, std::function<void(int)> getActionGetFreeCoin,
    std::function<void(int, int)> getActionGetStartPower)
{
    m_colors = colors;
    actionGetFreeCoin = std::move(getActionGetFreeCoin);
    actionGetStartPower = std::move(getActionGetStartPower);
    m_hasData = true;
    // Without a root the blocks do not exist yet; m_hasData then tells OnOpen to call Apply
    // itself.
    if (Root())
        Apply();
}

void PopupReplay::OnOpen()
{
    View& root = *Root();
    // m_terms owns the TermLabels, so each lives as long as the popup object.
    auto term = [this](TextView* label, const char* name) { m_terms.push_back(std::make_unique<TermLabel>(m_localization, *label, name)); };

    PanelStyle::Card(root, "Shadow", { 0.0f, -12.0f }, REPLAY_CARD, 44.0f, Color { 0.0f, 0.0f, 0.0f, 0.35f });
    ImageView* card = PanelStyle::Card(root, "Panel", { 0.0f, 0.0f }, REPLAY_CARD, 44.0f, PanelStyle::CARD);
    card->SetTouchable(true);
    auto* rim = card->Add<RoundedFrame>("Rim", 4.0f, 44.0f);
    rim->SetSize(REPLAY_CARD);
    rim->SetColor(Color { 1.0f, 1.0f, 1.0f, 0.10f });
    rim->SetTouchable(false);

    term(PanelStyle::Label(*card, "TextTitle", 46.0f, { 0.0f, REPLAY_CARD.y * 0.5f - 70.0f }, { 420.0f, 60.0f }), "Ui_StartNumber");
    TextView* desc = PanelStyle::Label(*card, "TextDescript", 28.0f, { 0.0f, REPLAY_CARD.y * 0.5f - 126.0f }, { 540.0f, 40.0f },
        BlockPalette::TEXT_DIM);
    term(desc, "Ui_StartNumberDesc");

    Button* close = PanelStyle::IconButton(*card, "ButtonClose", "close", { REPLAY_CARD.x * 0.5f - 58.0f, REPLAY_CARD.y * 0.5f - 58.0f }, 72.0f);
    close->SetOnClick([this] { Close(); });
    SetBackButton(close);

    imageBlockBg = card->Add<BlockTile>("ImageBlockBg");
    imageBlockBg->SetPosition({ 0.0f, 200.0f });
    imageBlockBg->SetSize({ PREVIEW, PREVIEW });
    imageBlockBg->SetCornerRadius(PREVIEW * 0.2f);
    imageBlockBg->SetTouchable(false);
    textNumber = PanelStyle::Label(*imageBlockBg, "TextNumber", 64.0f, { 0.0f, 3.0f }, { PREVIEW - 28.0f, 96.0f });

    auto* grid = card->Add<View>("ListStartBlocks");
    grid->SetPosition({ 0.0f, GRID_Y });
    grid->SetSize({ REPLAY_CARD.x, PITCH_Y * 2.0f });
    // A block's place in the vector is the choice index by which Apply finds it. Index 0 gets no
    // price tag, matching NeedCoinOf, which returns 0 for it.
    for (int i = 0; i < BUTTON_COUNT; ++i)
        listStartBlocks.push_back(grid->Add<StartBlock>(i > 0, "StartBlock" + std::to_string(i)));

    auto* start = card->Add<Button>("ButtonGetStart");
    start->SetPosition({ 0.0f, -REPLAY_CARD.y * 0.5f + 96.0f });
    start->SetSize({ 360.0f, 100.0f });
    start->SetCornerRadius(50.0f);
    start->SetColor(PanelStyle::PLAY);
    PanelStyle::Card(*start, "Shine", { 0.0f, 20.0f }, { 320.0f, 40.0f }, 20.0f, Color { 1.0f, 1.0f, 1.0f, 0.10f });
    term(PanelStyle::Label(*start, "TextStart", 44.0f, { 0.0f, 0.0f }, { 300.0f, 64.0f }), "Ui_Start");
    start->SetOnClick([this] { OnClickGetStart(); });

    if (m_hasData)
        Apply();
}

// Refills all blocks and puts the selection back on the free one, so data set while the popup is
// open discards an earlier pick.
void PopupReplay::Apply()
{
    const int best = m_record.BestPowerRecord();
    const std::vector<StartNumberRules::Choice> choices = StartNumberRules::Choices(static_cast<int>(listStartBlocks.size()), best);
    for (const StartNumberRules::Choice& choice : choices) {
        StartBlock& button = *listStartBlocks[static_cast<std::size_t>(choice.index)];
        // The lambda's reference is bound to the block itself, not to the loop's local name, so it
        // stays good after the iteration ends.
        button.SetData(choice.index, choice.power, m_colors,
            [this, &button](int power, int needCoin) { OnSelect(button, power, needCoin); });
        button.SetVisible(choice.shown);
        // Frames the block without running its callback, which is why the stored powers, the price
        // and the preview are set by hand below.
        button.OnSelect(choice.index == 0);
        button.OnEnableSpecial(choice.special);
    }
    // Until a block is tapped, confirming spends 0 and reports (0, 0), while the preview shows
    // power 1, the number 2.
    getStartPower = 0;
    nextStartPower = 0;
    getNeedCoin = 0;
    ShowPreview(1);
    // Has to follow the SetVisible calls, since the layout counts visible blocks only.
    ArrangeButtons();
}

void PopupReplay::ArrangeButtons()
{
    std::vector<StartBlock*> shown;
    for (StartBlock* button : listStartBlocks)
        if (button->IsVisible())
            shown.push_back(button);
    // Rounds up: 4 visible blocks give (4 + 2) / 3 = 2 rows.
    const int rows = (static_cast<int>(shown.size()) + PER_ROW - 1) / PER_ROW;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int row = static_cast<int>(i) / PER_ROW;
        const int inRow = std::min(PER_ROW, static_cast<int>(shown.size()) - row * PER_ROW);
        const int column = static_cast<int>(i) % PER_ROW;
        // Centres each row on its own count: three blocks sit at -176, 0 and 176, a last row of
        // two at -88 and 88.
        const float x = (static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1)) * PITCH_X;
        // Centres the rows around 0 with the first on top: two rows lie at 90 and -90.
        const float y = (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * PITCH_Y;
        shown[i]->SetPosition({ x, y });
    }
}

// The picked block has already framed itself in OnClickSelect, so only the others are cleared
// here.
void PopupReplay::OnSelect(StartBlock& picked, int power, int needCoin)
{
    for (StartBlock* button : listStartBlocks)
        if (button != &picked)
            button->OnSelect(false);
    getStartPower = power;
    getNeedCoin = needCoin;
    nextStartPower = StartNumberRules::NextStartPower(picked.index, power);
    ShowPreview(power);
}

void PopupReplay::ShowPreview(int power)
{
    imageBlockBg->SetColor(BlockPalette::ColorOf(m_colors.empty() ? BlockPalette::Default() : m_colors, power));
    // Blocks store exponents: power 10 shows 1024. A double holds numbers far beyond the integer
    // range.
    textNumber->SetText(Static::ShowDoubleInShortString(std::ldexp(1.0, power)));
}

void PopupReplay::OnClickGetStart()
{
    // Outside the open state a tap neither spends coins nor reports a start.
    if (GetState() != State::Open)
        return;
    // Payment comes before the callback, so a refused one starts nothing and leaves the popup open
    // with its selection intact.
    if (!m_wallet.Spend(getNeedCoin, CoinReason::StartNumber)) {
        m_popups.ShowPopupMessage(m_localization.Term("Ui_NotEnoughCoin"), nullptr);
        return;
    }
    if (actionGetStartPower)
        actionGetStartPower(getStartPower, nextStartPower);
    Close();
}

}
