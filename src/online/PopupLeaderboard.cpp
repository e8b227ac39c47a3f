/*
 * Builds a popup with four tabs and fills each from the server: three score boards, which share
 * one code path through the ScoreTab array, and the hall of fame, which has a page and a request
 * counter of its own. A press on a tab or variant runs Select, which only changes what is visible,
 * and then Fetch, whose answer comes back to OnScoreBoard or OnHallOfFame. Those fill the tab's
 * models and give its page the row count; the Update methods bind a model to a row when the list
 * asks for one. OnOpen has to build all pages before the first Select.
 */
#include "online/PopupLeaderboard.h"

#include "ads/ConfigManager.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/TextView.h"
#include "online/CountryFlag.h"
#include "online/LeaderboardStyle.h"
#include "online/ListHallOfFame.h"
#include "online/ListRank.h"
#include "online/UserDataSync.h"
#include "ui/Localization.h"
#include "ui/MyListItemViewsHolder.h"
#include "ui/PopupController.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

namespace chainly {

namespace {

    // The two season lines also place the caption of the other boards: (384 + 342) * 0.5 = 363,
    // midway between them.
    constexpr float SEASON_NAME_Y { 384.0f };
    constexpr float SEASON_REMAIN_Y { 342.0f };
    constexpr float VARIANTS_Y { 284.0f };
    constexpr float VARIANT_HEIGHT { 62.0f };
    constexpr float SCORE_LIST_TOP { 244.0f };
    // The hall of fame tab hides the season lines, the caption and the variant buttons, so its
    // list can start higher on the card.
    constexpr float HALL_LIST_TOP { 396.0f };
    constexpr std::int64_t WEEK { 604800 };
    constexpr std::int64_t DAY { 86400 };
    constexpr std::int64_t HOUR { 3600 };

    // The order is that of the Tab enum: a press arrives as an index and is cast to Tab.
    const std::vector<const char*> TAB_NAMES { "Season", "Global", "Local", "HallOfFame" };
    // Index 1 is the top 100; BuildTabs and ShowVariant both count on that.
    const std::vector<const char*> VARIANT_NAMES { "MyRank", "Top100" };

    // Expects an object; OnScoreBoard skips any other element before it calls this.
    RankUserModel ModelOf(const ServerAnswer::Json& entry)
    {
        RankUserModel model;
        model.userId = ServerAnswer::Int(entry, "userId");
        model.rank = ServerAnswer::Int(entry, "rank");
        model.avatarIndex = ServerAnswer::Int(entry, "userAvatarIndex");
        model.name = ServerAnswer::Text(entry, "userName");
        model.countryCode = ServerAnswer::Text(entry, "countryCode");
        model.score = ServerAnswer::Double(entry, "bestScore");
        return model;
    }

}

PopupLeaderboard::PopupLeaderboard(LeaderboardContext context)
    : PopupLeaderboardBase(NAME)
    , m_context(context)
{
    // Each entry ties a board to this popup's own members by address, so Fetch and OnScoreBoard
    // need no branch per board. The entries stand in Tab order because TabOf indexes by it. The
    // page stays null until OnOpen, and myRank points at the pointer itself because the row does
    // not exist yet.
    m_scoreTabs[0] = { nullptr, &seasonRankUserModels, &seasonMyRank, &isSeasonTop100, &NetworkHelper::GetLeaderboardSeason,
        &NetworkHelper::GetLeaderboardSeasonTop100 };
    m_scoreTabs[1] = { nullptr, &globalRankUserModels, &globalMyRank, &isGlobalTop100, &NetworkHelper::GetLeaderboard,
        &NetworkHelper::GetLeaderboardTop100 };
    m_scoreTabs[2] = { nullptr, &localRankUserModels, &localMyRank, &isLocalTop100, &NetworkHelper::GetLeaderboardLocal,
        &NetworkHelper::GetLeaderboardLocalTop100 };
}

// Defined here, where TermLabel is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete it.
PopupLeaderboard::~PopupLeaderboard() = default;

void PopupLeaderboard::SetData()
{
    // Nothing to take: the lists start empty when the popup opens, and an open popup shown again keeps
    // what it shows.
}

void PopupLeaderboard::OnOpen()
{
    View& root = *Root();
    Localization& localization = m_context.localization;
    Stage& stage = GetScope().GetStage();
    ImageView* card = LeaderboardStyle::Frame(*this, root, localization, m_terms, "Ui_Leaderboard");

    m_seasonInfo = card->Add<View>("SeasonInfo");
    m_seasonInfo->SetSize(LeaderboardStyle::CARD);
    m_seasonInfo->SetTouchable(false);
    textSeasonRange = ViewKit::Label(*m_seasonInfo, "TextSeasonRange", "-", 34.0f, { 0.0f, SEASON_NAME_Y }, { 560.0f, 44.0f }, PopupStyle::GOLD);
    textRemainNextSeason = ViewKit::Label(*m_seasonInfo, "TextRemainNextSeason", "-", 26.0f, { 0.0f, SEASON_REMAIN_Y }, { 560.0f, 34.0f },
        PopupStyle::TEXT_DIM, false);
    // What the global and local boards rank, where the season's line stands on its tab.
    m_textCaption = ViewKit::Label(*card, "TextBoardCaption", "", 30.0f, { 0.0f, (SEASON_NAME_Y + SEASON_REMAIN_Y) * 0.5f }, { 580.0f, 44.0f },
        PopupStyle::TEXT_DIM, false);
    m_captionTerm = std::make_unique<TermLabel>(localization, *m_textCaption, "Ui_LeaderboardGlobalDesc");
    BuildTabs(*card);

    static constexpr const char* PAGE_NAMES[] { "ListSeason", "ListGlobal", "ListLocal" };
    static constexpr const char* OWN_NAMES[] { "SeasonMyRank", "GlobalMyRank", "LocalMyRank" };
    for (std::size_t i = 0; i < m_scoreTabs.size(); ++i) {
        ScoreTab& tab = m_scoreTabs[i];
        tab.page = std::make_unique<LeaderboardPage>(stage, *card, localization, PAGE_NAMES[i],
            LeaderboardStyle::ListBox(SCORE_LIST_TOP, true), ListRank::HEIGHT,
            [this] { return std::make_unique<ListRank>(m_context.localization, m_context.login); });
        // The own row is a child of the page's root and does not come from the row factory, so the
        // Update methods never bind it; OnScoreBoard fills it.
        auto* own = tab.page->Root().Add<ListRank>(localization, m_context.login, OWN_NAMES[i]);
        own->SetPosition({ 0.0f, LeaderboardStyle::OWN_ROW_Y });
        own->SetColor(Color::Hex(0x3D4C8C));
        // The own row is the player's by definition: it needs no marker.
        own->imageMine->Destroy();
        // Cleared so that nothing reaches the destroyed view through it.
        own->imageMine = nullptr;
        // Hidden until the first answer for this board has filled it.
        own->SetVisible(false);
        *tab.myRank = own;
    }
    // The handlers are connected before the adapters start below, so there is one in place for the
    // first row that is asked for.
    GetScope().Connect(m_scoreTabs[0].page->Adapter().actionUpdateList, [this](int i, MyListItemViewsHolder& h) { UpdateSeasonList(i, h); });
    GetScope().Connect(m_scoreTabs[1].page->Adapter().actionUpdateList, [this](int i, MyListItemViewsHolder& h) { UpdateGlobalList(i, h); });
    GetScope().Connect(m_scoreTabs[2].page->Adapter().actionUpdateList, [this](int i, MyListItemViewsHolder& h) { UpdateLocalList(i, h); });

    // Kept out of m_scoreTabs because it has no own row, no variants and another row type.
    m_hallOfFame = std::make_unique<LeaderboardPage>(stage, *card, localization, "ListHallOfFame",
        LeaderboardStyle::ListBox(HALL_LIST_TOP, false), ListHallOfFame::HEIGHT,
        [this] { return std::make_unique<ListHallOfFame>(m_context.localization, m_context.login); });
    GetScope().Connect(m_hallOfFame->Adapter().actionUpdateList, [this](int i, MyListItemViewsHolder& h) { UpdateHallOfFameList(i, h); });

    // The adapters start with no rows; the counts come later, through ShowRows.
    for (ScoreTab& tab : m_scoreTabs) {
        tab.page->Adapter().StartAdapter({});
        tab.page->Adapter().Start();
    }
    m_hallOfFame->Adapter().StartAdapter({});
    m_hallOfFame->Adapter().Start();

    // Opening shows the season board, loaded at once.
    Select(Tab::Season);
    m_context.popups.ShowIndicator(true);
    // Placeholders until SetSeasonInfo has an answer to show; if the first load fails, they stay.
    textRemainNextSeason->SetText("-");
    textSeasonRange->SetText("-");
    // The one call with firstLoad true, which makes OnScoreBoard take the player's season score
    // from the answer.
    Fetch(Tab::Season, true);
}

void PopupLeaderboard::BuildTabs(View& card)
{
    auto tabs = LeaderboardStyle::Tabs(card, m_context.localization, m_terms, TAB_NAMES, "Toggle", LeaderboardStyle::TABS_Y, 76.0f,
        [this](int index) {
            switch (static_cast<Tab>(index)) {
            case Tab::Season: OnToggleSeason(true); break;
            case Tab::Global: OnToggleGlobal(true); break;
            case Tab::Local: OnToggleLocal(true); break;
            case Tab::HallOfFame: OnToggleHallOfFame(true); break;
            }
        });
    // m_tabButtons has room for four, so a fifth name in TAB_NAMES needs a larger array too.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        m_tabButtons[i] = tabs[i];

    m_variants = card.Add<View>("Variants");
    m_variants->SetSize({ LeaderboardStyle::CARD.x, VARIANT_HEIGHT });
    m_variants->SetPosition({ 0.0f, VARIANTS_Y });
    auto variants = LeaderboardStyle::Tabs(*m_variants, m_context.localization, m_terms, VARIANT_NAMES, "Toggle", 0.0f, VARIANT_HEIGHT,
        [this](int index) {
            // One pair of buttons serves all three score boards: the board is read from m_tab when
            // the press comes, not when the buttons are built.
            const bool top100 = index == 1;
            switch (m_tab) {
            case Tab::Season: top100 ? OnToggleSeasonTop100(true) : OnToggleSeasonMyRank(true); break;
            case Tab::Global: top100 ? OnToggleGlobalTop100(true) : OnToggleGlobalMyRank(true); break;
            case Tab::Local: top100 ? OnToggleLocalTop100(true) : OnToggleLocalMyRank(true); break;
            case Tab::HallOfFame: break;
            }
        });
    m_buttonMyRank = variants[0];
    m_buttonTop100 = variants[1];
}

// HallOfFame has the value 3, one past the last index of m_scoreTabs, so it is branched off before
// the lookup. The result is null until OnOpen has built the pages.
LeaderboardPage* PopupLeaderboard::Page(Tab tab) const
{
    if (tab == Tab::HallOfFame)
        return m_hallOfFame.get();
    return m_scoreTabs[static_cast<std::size_t>(tab)].page.get();
}

// Switches views without asking the server; the callers follow it with Fetch. It touches all four
// pages, the tab buttons, the caption and the variants, so it can run only once OnOpen has created
// them.
void PopupLeaderboard::Select(Tab tab)
{
    m_tab = tab;
    for (Tab t : { Tab::Season, Tab::Global, Tab::Local, Tab::HallOfFame })
        Page(t)->SetVisible(t == tab);
    std::vector<Button*> tabs(m_tabButtons.begin(), m_tabButtons.end());
    LeaderboardStyle::MarkSelected(tabs, static_cast<int>(tab));
    m_seasonInfo->SetVisible(tab == Tab::Season);
    m_textCaption->SetVisible(tab == Tab::Global || tab == Tab::Local);
    // The season and hall of fame tabs also take the else branch, which does no harm: their
    // caption is hidden, and the next Select sets the text again.
    if (tab == Tab::Local)
        m_captionTerm->Set("Ui_LeaderboardLocalDesc", { CountryFlag::BadgeText(m_context.sync.CountryCode()) });
    else
        m_captionTerm->Set("Ui_LeaderboardGlobalDesc");
    ShowVariant();
}

void PopupLeaderboard::ShowVariant()
{
    m_variants->SetVisible(m_tab != Tab::HallOfFame);
    // TabOf has no entry for the hall of fame, so the return must come before it is used below.
    if (m_tab == Tab::HallOfFame)
        return;
    LeaderboardStyle::MarkSelected({ m_buttonMyRank, m_buttonTop100 }, *TabOf(m_tab).isTop100 ? 1 : 0);
}

NetworkHelper::BoardValues PopupLeaderboard::Values() const
{
    return { m_context.data.BestScoreRecord(), m_context.data.BestPowerRecord(), m_context.sync.CountryCode() };
}

// Starts a request and returns; the page shows Loading until the answer arrives. The callers turn
// the indicator on beforehand, and the answer's handler turns it off.
void PopupLeaderboard::Fetch(Tab tab, bool firstLoad)
{
    if (tab == Tab::HallOfFame) {
        m_hallOfFame->SetStatus(LeaderboardPage::Status::Loading);
        // The answer carries the number it was asked under. After two quick presses with numbers 1
        // and 2, the answer to 1 no longer equals the counter and is dropped, whichever comes
        // first.
        const int request = ++m_hallOfFameRequest;
        m_context.network.GetLeaderboardHallOfFame(m_context.sync.Account(), Values(),
            GetScope().Wrap([this, request](std::optional<ServerAnswer::Json> board) { OnHallOfFame(request, std::move(board)); }));
        return;
    }
    ScoreTab& t = TabOf(tab);
    // The models are emptied before the answer is there; a row asked for in the meantime fails the
    // size test in its Update method and is left as it is.
    t.models->clear();
    t.page->SetStatus(LeaderboardPage::Status::Loading);
    // Counted per tab, so an answer for a board the player has left meanwhile is still accepted
    // and fills its hidden page.
    const int request = ++t.request;
    // The variant is read at this moment, so SetVariant has to write the flag before it leads
    // here.
    BoardFetch fetch = *t.isTop100 ? t.top100 : t.plain;
    (m_context.network.*fetch)(m_context.sync.Account(), Values(),
        GetScope().Wrap([this, tab, request, firstLoad](std::optional<ServerAnswer::Json> board) {
            OnScoreBoard(tab, request, firstLoad, std::move(board));
        }));
}

void PopupLeaderboard::OnScoreBoard(Tab tab, int request, bool firstLoad, std::optional<ServerAnswer::Json> board)
{
    // Stands before the early returns, so a dropped or failed answer turns the indicator off too.
    m_context.popups.ShowIndicator(false);
    ScoreTab& t = TabOf(tab);
    // A tab asked again meanwhile: only its latest answer is shown.
    if (request != t.request)
        return;
    if (!board) {
        t.page->SetStatus(LeaderboardPage::Status::Failed);
        return;
    }
    // Comes after the request test, so an outdated season answer cannot restart the countdown.
    if (tab == Tab::Season)
        SetSeasonInfo(*board);

    const int myId = ListRank::MyUserId(m_context.login);
    t.models->clear();
    int mine = -1;
    const ServerAnswer::Json list = ServerAnswer::Array(*board, "listRank");
    if (list.is_array()) {
        for (const auto& entry : list) {
            if (!entry.is_object())
                continue;
            // The player's position is counted in models, not in the server's list, because
            // skipped elements make the two differ: with an object, a number and then the player's
            // object, mine is 1, not 2.
            t.models->push_back(ModelOf(entry));
            if (t.models->back().userId == myId)
                mine = static_cast<int>(t.models->size()) - 1;
        }
    }
    t.page->ShowRows(static_cast<int>(t.models->size()));
    // The top hundred read from the top; a board around the player opens at the player's row.
    t.page->ScrollToRow(mine >= 0 && !*t.isTop100 ? mine : 0);

    RankUserModel own;
    // Only the rank, and on the first season load the score, come from the answer; the rest is
    // read from local data. So the own row can be filled even when the player is not in listRank.
    own.rank = ServerAnswer::Int(*board, "myRank");
    own.name = m_context.data.UserName();
    own.avatarIndex = m_context.data.UserAvatarIndex();
    own.countryCode = m_context.sync.CountryCode();
    // The season's own score is the server's on the first load, the best ever on every reload.
    own.score = tab == Tab::Season && firstLoad ? ServerAnswer::Double(*board, "myScore") : m_context.data.BestScoreRecord();
    ListRank& row = **t.myRank;
    // SetData writes the rank text as well, so the dash below has to follow it.
    row.SetData(own);
    // Not on the board yet: no rank to tell.
    if (own.rank <= 0)
        row.textRank->SetText("-");
    row.SetVisible(true);
}

void PopupLeaderboard::SetSeasonInfo(const ServerAnswer::Json& board)
{
    const ServerAnswer::Json config = ServerAnswer::Object(board, "config");
    if (config.is_object())
        m_context.config.Apply(config);
    // Read after Apply, so that whatever this answer's config changes is already in place. Index 2
    // picks "Quarter3"; an index outside 0 to 3 leaves the line as it was.
    const int quarter = m_context.config.QUARTER_INDEX;
    if (quarter >= 0 && quarter < 4)
        textSeasonRange->SetText(m_context.localization.Term(listQuater[quarter]) + " " + std::to_string(m_context.config.YEAR));
    const std::int64_t remain = ServerAnswer::Long(board, "remainTime");
    ShowRemain(remain);
    // The line counts down while the popup stays open.
    coTimer.Start(GetScope(), remain, [this](std::int64_t left) { ShowRemain(left); }, [this] { ShowRemain(0); });
}

// For 788645 seconds: 788645 / 604800 = 1 week; 788645 / 86400 = 9 days, and 9 % 7 = 2; 788645 /
// 3600 = 219 hours, less 9 * 24 = 216, leaves 3. The result is "1", "2", "3". Minutes are dropped,
// so the last hour reads as three zeros.
std::vector<std::string> PopupLeaderboard::RemainParts(std::int64_t s)
{
    if (s < 0)
        s = 0;
    return { std::to_string(s / WEEK), std::to_string((s / DAY) % 7), std::to_string(s / HOUR - (s / DAY) * 24) };
}

void PopupLeaderboard::ShowRemain(std::int64_t remainTime)
{
    // The term is made with the first known time and not in OnOpen, so the line can show its "-"
    // until then. Later calls, the countdown's among them, only change the arguments.
    if (!m_remainTerm)
        m_remainTerm = std::make_unique<TermLabel>(m_context.localization, *textRemainNextSeason, "RemainTimeNextSeason", RemainParts(remainTime));
    else
        m_remainTerm->Set("RemainTimeNextSeason", RemainParts(remainTime));
}

// Follows OnScoreBoard, but without an own row or a scroll position. The seasons are kept as JSON
// objects, which ListHallOfFame takes as they are.
void PopupLeaderboard::OnHallOfFame(int request, std::optional<ServerAnswer::Json> board)
{
    m_context.popups.ShowIndicator(false);
    if (request != m_hallOfFameRequest)
        return;
    if (!board) {
        m_hallOfFame->SetStatus(LeaderboardPage::Status::Failed);
        return;
    }
    hallOfFameListUserModels.clear();
    const ServerAnswer::Json list = ServerAnswer::Array(*board, "listRank");
    if (list.is_array())
        for (const auto& season : list)
            if (season.is_object())
                hallOfFameListUserModels.push_back(season);
    m_hallOfFame->ShowRows(static_cast<int>(hallOfFameListUserModels.size()));
}

// Binds one model to the row view in the holder. If the holder has no ListRank, or the index lies
// past the models, as after a Fetch has emptied them, the row keeps what it shows.
void PopupLeaderboard::UpdateSeasonList(int listIndex, MyListItemViewsHolder& holder)
{
    if (auto* row = dynamic_cast<ListRank*>(holder.button); row && listIndex < static_cast<int>(seasonRankUserModels.size()))
        row->SetData(seasonRankUserModels[static_cast<std::size_t>(listIndex)]);
}

void PopupLeaderboard::UpdateGlobalList(int listIndex, MyListItemViewsHolder& holder)
{
    if (auto* row = dynamic_cast<ListRank*>(holder.button); row && listIndex < static_cast<int>(globalRankUserModels.size()))
        row->SetData(globalRankUserModels[static_cast<std::size_t>(listIndex)]);
}

void PopupLeaderboard::UpdateLocalList(int listIndex, MyListItemViewsHolder& holder)
{
    if (auto* row = dynamic_cast<ListRank*>(holder.button); row && listIndex < static_cast<int>(localRankUserModels.size()))
        row->SetData(localRankUserModels[static_cast<std::size_t>(listIndex)]);
}

void PopupLeaderboard::UpdateHallOfFameList(int listIndex, MyListItemViewsHolder& holder)
{
    if (auto* row = dynamic_cast<ListHallOfFame*>(holder.button); row && listIndex < static_cast<int>(hallOfFameListUserModels.size()))
        row->SetData(hallOfFameListUserModels[static_cast<std::size_t>(listIndex)]);
}

// Tabs --------------------------------------------------------------------------------------

void PopupLeaderboard::OnToggleSeason(bool isOn)
{
    // Without a root the popup is not open and the pages Select works on may not exist. An "off"
    // call is ignored, since the tab that goes on does the work.
    if (!isOn || !Root())
        return;
    Select(Tab::Season);
    m_context.popups.ShowIndicator(true);
    Fetch(Tab::Season, false);
}

void PopupLeaderboard::OnToggleGlobal(bool isOn)
{
    if (!isOn || !Root())
        return;
    Select(Tab::Global);
    m_context.popups.ShowIndicator(true);
    Fetch(Tab::Global, false);
}

void PopupLeaderboard::OnToggleLocal(bool isOn)
{
    if (!isOn || !Root())
        return;
    Select(Tab::Local);
    m_context.popups.ShowIndicator(true);
    Fetch(Tab::Local, false);
}

void PopupLeaderboard::OnToggleHallOfFame(bool isOn)
{
    if (!isOn || !Root())
        return;
    Select(Tab::HallOfFame);
    m_context.popups.ShowIndicator(true);
    Fetch(Tab::HallOfFame, false);
}

// Takes the three score tabs only, as TabOf has no entry for HallOfFame. The flag is written first
// because the toggle's Fetch picks the board by it. On a popup that is not open the toggle does
// nothing, but the flag stays and the next season load on opening follows it.
void PopupLeaderboard::SetVariant(Tab tab, bool top100)
{
    *TabOf(tab).isTop100 = top100;
    switch (tab) {
    case Tab::Season: OnToggleSeason(true); break;
    case Tab::Global: OnToggleGlobal(true); break;
    case Tab::Local: OnToggleLocal(true); break;
    case Tab::HallOfFame: break;
    }
}

// In each pair only the "on" call acts, so switching one button off does not undo the choice of
// the other.
void PopupLeaderboard::OnToggleSeasonTop100(bool isOn) { if (isOn) SetVariant(Tab::Season, true); }
void PopupLeaderboard::OnToggleSeasonMyRank(bool isOn) { if (isOn) SetVariant(Tab::Season, false); }
void PopupLeaderboard::OnToggleGlobalTop100(bool isOn) { if (isOn) SetVariant(Tab::Global, true); }
void PopupLeaderboard::OnToggleGlobalMyRank(bool isOn) { if (isOn) SetVariant(Tab::Global, false); }
void PopupLeaderboard::OnToggleLocalTop100(bool isOn) { if (isOn) SetVariant(Tab::Local, true); }
void PopupLeaderboard::OnToggleLocalMyRank(bool isOn) { if (isOn) SetVariant(Tab::Local, false); }

}
