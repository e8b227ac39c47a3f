#include "flow/MainPanel.h"

#include "data/PuzzleRecord.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "flow/PanelStyle.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BlockTile.h"
#include "puzzle/Static.h"
#include "ui/TermLabel.h"

#include <cmath>

namespace chainly {

namespace {

    constexpr float TOP_BAR_Y { 580.0f };
    constexpr float TITLE_Y { 470.0f };
    constexpr float BEST_Y { 225.0f };
    constexpr float BEST_SIZE { 220.0f };
    constexpr float SCORE_Y { 4.0f };
    constexpr float SEASON_Y { -174.0f };
    constexpr float PLAY_Y { -358.0f };
    constexpr float ROW_Y { -530.0f };
    constexpr float ROW_KEY { 104.0f };
    constexpr float ROW_PITCH { 150.0f };

    View* MakePanel(View& parent)
    {
        auto* panel = parent.Add<View>("MainPanel");
        panel->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
        PanelStyle::Backdrop(*panel);
        return panel;
    }

}

MainPanel::MainPanel(View& parent, Localization& localization)
    : objcMainPanel(MakePanel(parent))
    , m_localization(localization)
    , m_season(*objcMainPanel, localization, SEASON_Y)
{
    View& panel = *objcMainPanel;
    auto term = [this](TextView* label, const char* name) { m_terms.push_back(std::make_unique<TermLabel>(m_localization, *label, name)); };

    // Top bar: profile, coins with the free-coins key, settings.
    buttonProfile = PanelStyle::IconButton(panel, "ButtonProfile", "user", { -296.0f, TOP_BAR_Y }, 72.0f);
    ImageView* pill = PanelStyle::Card(panel, "MainCoinCounter", { 56.0f, TOP_BAR_Y }, { 230.0f, 60.0f }, 30.0f, PanelStyle::CARD);
    ImageView* coin = PanelStyle::Card(*pill, "Coin", { -85.0f, 0.0f }, { 44.0f, 44.0f }, 0.0f, Color::White());
    coin->SetPicture(Picture::FromFile("icons/coin.svg"));
    textMainCoinCount = PanelStyle::Label(*pill, "TextMainCoinCount", 32.0f, { 16.0f, 0.0f }, { 140.0f, 44.0f });
    textMainCoinCount->SetText("0");
    buttonFreeCoin = PanelStyle::IconButton(panel, "ButtonFreeCoin", "video", { 204.0f, TOP_BAR_Y }, 64.0f, PanelStyle::PLAY);
    buttonSetting = PanelStyle::IconButton(panel, "ButtonSetting", "settings", { 296.0f, TOP_BAR_Y }, 72.0f);

    // The name, as a chain of three small tiles under it.
    TextView* title = PanelStyle::Label(panel, "TextTitle", 84.0f, { 0.0f, TITLE_Y }, { 560.0f, 100.0f });
    term(title, "Ui_GameTitle");
    const std::vector<Color> palette = BlockPalette::Default();
    for (int i = 0; i < 3; ++i) {
        auto* dot = panel.Add<BlockTile>("TitleTile" + std::to_string(i));
        dot->SetPosition({ -44.0f + 44.0f * static_cast<float>(i), TITLE_Y - 72.0f });
        dot->SetSize({ 30.0f, 30.0f });
        dot->SetCornerRadius(8.0f);
        dot->SetColor(BlockPalette::ColorOf(palette, i + 1));
        dot->SetTouchable(false);
    }

    // The best number ever, a big block with a crown.
    auto* best = panel.Add<BlockTile>("ImageMainBestNumber");
    best->SetPosition({ 0.0f, BEST_Y });
    best->SetSize({ BEST_SIZE, BEST_SIZE });
    best->SetCornerRadius(BEST_SIZE * 0.2f);
    best->SetColor(BlockPalette::ColorOf(palette, 1));
    best->SetTouchable(false);
    imageMainBestNumber = best;
    textMainBestNumber = PanelStyle::Label(*best, "TextMainBestNumber", 96.0f, { 0.0f, 4.0f }, { BEST_SIZE - 36.0f, 140.0f });
    textMainBestNumber->SetText("2");
    TextView* unlimited = PanelStyle::Label(*best, "ObjcUnlimited", 150.0f, { 0.0f, 8.0f }, { BEST_SIZE - 36.0f, 170.0f });
    unlimited->SetText("\u221E");
    unlimited->SetVisible(false);
    objcUnlimited = unlimited;
    ImageView* crown = PanelStyle::Card(panel, "ImageCrown", { BEST_SIZE * 0.36f, BEST_Y + BEST_SIZE * 0.46f }, { 84.0f, 84.0f }, 0.0f,
        BlockPalette::GOLD);
    crown->SetPicture(Picture::FromFile("icons/crown.svg"));
    crown->SetRotation(-18.0f);
    // The best number's own ranking: the block boards.
    buttonLeaderboardBlock = PanelStyle::IconButton(panel, "ButtonLeaderboardBlock", "trophy",
        { -BEST_SIZE * 0.44f, BEST_Y - BEST_SIZE * 0.40f }, 76.0f, PanelStyle::CARD_LIGHT, BlockPalette::GOLD);
    TextView* bestCaption = PanelStyle::Label(panel, "TextBestNumberCaption", 26.0f, { 0.0f, BEST_Y - BEST_SIZE * 0.5f - 34.0f },
        { 400.0f, 32.0f }, BlockPalette::TEXT_DIM);
    term(bestCaption, "Ui_BestNumber");

    // Best score.
    TextView* scoreCaption = PanelStyle::Label(panel, "TextBestScoreCaption", 26.0f, { 0.0f, SCORE_Y + 8.0f }, { 400.0f, 32.0f },
        BlockPalette::TEXT_DIM);
    term(scoreCaption, "Ui_BestScore");
    textMainBestScore = PanelStyle::Label(panel, "TextMainBestScore", 58.0f, { 0.0f, SCORE_Y - 40.0f }, { 520.0f, 66.0f },
        BlockPalette::GOLD);
    textMainBestScore->SetText("0");

    // Play.
    auto* play = panel.Add<Button>("ButtonPlay");
    play->SetPosition({ 0.0f, PLAY_Y });
    play->SetSize({ 440.0f, 128.0f });
    play->SetCornerRadius(64.0f);
    play->SetColor(PanelStyle::PLAY);
    PanelStyle::Card(*play, "Shine", { 0.0f, 26.0f }, { 400.0f, 50.0f }, 25.0f, Color { 1.0f, 1.0f, 1.0f, 0.10f });
    ImageView* playIcon = PanelStyle::Card(*play, "Icon", { -96.0f, 0.0f }, { 58.0f, 58.0f }, 0.0f, Color::White());
    playIcon->SetPicture(Picture::FromFile("icons/play.svg"));
    TextView* playLabel = PanelStyle::Label(*play, "TextPlay", 58.0f, { 34.0f, 0.0f }, { 220.0f, 76.0f });
    term(playLabel, "Ui_Play");
    buttonPlay = play;

    // The bottom row: daily bonus, missions, mailbox, leaderboards.
    auto* row = panel.Add<View>("BottomRow");
    row->SetPosition({ 0.0f, ROW_Y });
    row->SetSize({ Canvas::WIDTH, 180.0f });
    imageNoticeDailyBonus = PanelStyle::NoticeBadge(*BuildRowKey(*row, "DailyBonus", "gift", "Ui_DailyBonus", &buttonDailyBonus),
        "ImageNoticeDailyBonus");
    imageNoticeDailyMission = PanelStyle::NoticeBadge(
        *BuildRowKey(*row, "DailyMission", "missions", "Ui_DailyMission", &buttonDailyMission), "ImageNoticeDailyMission");
    objcButtonMailBox = BuildRowKey(*row, "MailBox", "mail", "Ui_MailBox", &buttonMailBox);
    imageNoticeMail = PanelStyle::NoticeBadge(*buttonMailBox, "ImageNoticeMail");
    BuildRowKey(*row, "Leaderboard", "trophy", "Ui_Leaderboard", &buttonLeaderboard);
    ArrangeBottomRow();
}

MainPanel::~MainPanel() = default;

View* MainPanel::BuildRowKey(View& row, const std::string& name, const std::string& icon, const std::string& termName, Button** key)
{
    auto* holder = row.Add<View>("Objc" + name);
    holder->SetSize({ ROW_PITCH, 170.0f });
    *key = PanelStyle::IconButton(*holder, "Button" + name, icon, { 0.0f, 20.0f }, ROW_KEY, PanelStyle::CARD);
    TextView* caption = PanelStyle::Label(*holder, "Text" + name, 23.0f, { 0.0f, -56.0f }, { ROW_PITCH + 20.0f, 30.0f },
        BlockPalette::TEXT_DIM);
    m_terms.push_back(std::make_unique<TermLabel>(m_localization, *caption, termName));
    m_bottomRow.push_back(holder);
    return holder;
}

void MainPanel::ArrangeBottomRow()
{
    std::vector<View*> shown;
    for (View* key : m_bottomRow)
        if (key->IsVisible())
            shown.push_back(key);
    const float first = -0.5f * ROW_PITCH * static_cast<float>(shown.size() - 1);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetPosition({ first + ROW_PITCH * static_cast<float>(i), 0.0f });
}

void MainPanel::ShowBestNumber(int bestPowerRecord, Color color)
{
    const bool unlimited = bestPowerRecord >= PuzzleRecord::maxPower;
    objcUnlimited->SetVisible(unlimited);
    textMainBestNumber->SetVisible(!unlimited);
    if (!unlimited)
        textMainBestNumber->SetText(Static::ShowDoubleInShortString(std::ldexp(1.0, bestPowerRecord)));
    imageMainBestNumber->SetColor(color);
}

void MainPanel::ShowMailBoxButton(bool enabled)
{
    objcButtonMailBox->SetVisible(enabled);
    ArrangeBottomRow();
}

}
