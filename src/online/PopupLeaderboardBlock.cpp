/*
 * Shows two block boards, global and local, each around the player or as its top 100, and fetches
 * a board whenever its tab or variant is chosen. A press goes through Select, which switches the
 * views, and Fetch, whose answer OnBlockBoard turns into models, a row count and the player's own
 * row. Update then binds the models to rows as the list asks for them. The block colours come from
 * outside through SetData and are handed to the rows at each binding, so they can change while the
 * popup is open.
 */
#include "online/PopupLeaderboardBlock.h"

#include "data/GameData.h"
#include "data/LoginData.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/TextView.h"
#include "online/CountryFlag.h"
#include "online/LeaderboardStyle.h"
#include "online/ListBlockRank.h"
#include "online/UserDataSync.h"
#include "ui/MyListItemViewsHolder.h"
#include "ui/PopupController.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

namespace chainly {

namespace {

    // The same height as the caption of the global and local score boards, which is worked out
    // there as (384 + 342) * 0.5.
    constexpr float CAPTION_Y { 363.0f };
    constexpr float BLOCK_VARIANTS_Y { 284.0f };
    constexpr float BLOCK_VARIANT_HEIGHT { 62.0f };
    constexpr float LIST_TOP { 244.0f };

    // The order has to match m_tabs and the Tab values, because the button index, the array index
    // and the enum are converted into each other.
    const std::vector<const char*> BLOCK_TAB_NAMES { "Global", "Local" };
    const std::vector<const char*> BLOCK_VARIANT_NAMES { "MyRank", "Top100" };

    // Expects an object; OnBlockBoard filters out the rest.
    RankBlockUserModel BlockModelOf(const ServerAnswer::Json& entry)
    {
        RankBlockUserModel model;
        model.userId = ServerAnswer::Int(entry, "userId");
        model.rank = ServerAnswer::Int(entry, "rank");
        model.avatarIndex = ServerAnswer::Int(entry, "userAvatarIndex");
        model.name = ServerAnswer::Text(entry, "userName");
        model.countryCode = ServerAnswer::Text(entry, "countryCode");
        model.power = ServerAnswer::Int(entry, "bestPower");
        model.maxPowerCount = ServerAnswer::Int(entry, "maxPowerCount");
        return model;
    }

}

PopupLeaderboardBlock::PopupLeaderboardBlock(LeaderboardContext context)
    : PopupLeaderboardBlockBase(NAME)
    , m_context(context)
{
    // The pointers lead to this popup's own members, so the shared methods can serve both boards.
    // The page is null until OnOpen, which is why SetData tests it.
    m_tabs[0] = { nullptr, &globalRankUserModels, &globalMyRank, &isGlobalTop100, &NetworkHelper::GetLeaderboardBlock,
        &NetworkHelper::GetLeaderboardBlockTop100 };
    m_tabs[1] = { nullptr, &localRankUserModels, &localMyRank, &isLocalTop100, &NetworkHelper::GetLeaderboardBlockLocal,
        &NetworkHelper::GetLeaderboardBlockLocalTop100 };
}

PopupLeaderboardBlock::~PopupLeaderboardBlock() = default;

// May be called before the popup opens: the colours are then just stored, and the rows get them
// when they are bound. The player's own row is bound in OnBlockBoard, with the colours held at
// that time.
void PopupLeaderboardBlock::SetData(const ColorList& blockColors)
{
    colors = blockColors;
    // Rows already shown take the colours at once.
    for (BlockTab& tab : m_tabs)
        if (tab.page)
            tab.page->List().ResetItems();
}

void PopupLeaderboardBlock::OnOpen()
{
    View& root = *Root();
    Localization& localization = m_context.localization;
    Stage& stage = GetScope().GetStage();
    ImageView* card = LeaderboardStyle::Frame(*this, root, localization, m_terms, "Ui_BlockLeaderboard");

    m_tabButtons = LeaderboardStyle::Tabs(*card, localization, m_terms, BLOCK_TAB_NAMES, "Toggle", LeaderboardStyle::TABS_Y, 76.0f,
        [this](int index) { index == 0 ? OnToggleGlobal(true) : OnToggleLocal(true); });
    m_textCaption = ViewKit::Label(*card, "TextBoardCaption", "", 30.0f, { 0.0f, CAPTION_Y }, { 580.0f, 44.0f }, PopupStyle::TEXT_DIM, false);
    m_captionTerm = std::make_unique<TermLabel>(localization, *m_textCaption, "Ui_BlockLeaderboardGlobalDesc");
    auto* variants = card->Add<View>("Variants");
    variants->SetSize({ LeaderboardStyle::CARD.x, BLOCK_VARIANT_HEIGHT });
    variants->SetPosition({ 0.0f, BLOCK_VARIANTS_Y });
    m_variantButtons = LeaderboardStyle::Tabs(*variants, localization, m_terms, BLOCK_VARIANT_NAMES, "Toggle", 0.0f, BLOCK_VARIANT_HEIGHT,
        [this](int index) {
            // Both boards share these two buttons, so the press is directed by the tab selected at
            // that moment.
            const bool top100 = index == 1;
            if (m_tab == Tab::Global)
                top100 ? OnToggleGlobalTop100(true) : OnToggleGlobalMyRank(true);
            else
                top100 ? OnToggleLocalTop100(true) : OnToggleLocalMyRank(true);
        });

    static constexpr const char* PAGE_NAMES[] { "ListGlobal", "ListLocal" };
    static constexpr const char* OWN_NAMES[] { "GlobalMyRank", "LocalMyRank" };
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        BlockTab& tab = m_tabs[i];
        tab.page = std::make_unique<LeaderboardPage>(stage, *card, localization, PAGE_NAMES[i], LeaderboardStyle::ListBox(LIST_TOP, true),
            ListRank::HEIGHT, [this] { return std::make_unique<ListBlockRank>(m_context.localization, m_context.login); });
        // Added to the page's root and not made by the row factory, so Update does not bind it; it
        // stays hidden until OnBlockBoard has filled it.
        auto* own = tab.page->Root().Add<ListBlockRank>(localization, m_context.login, OWN_NAMES[i]);
        own->SetPosition({ 0.0f, LeaderboardStyle::OWN_ROW_Y });
        own->SetColor(Color::Hex(0x3D4C8C));
        own->imageMine->Destroy();
        // The view is destroyed, so the pointer must not stay behind.
        own->imageMine = nullptr;
        own->SetVisible(false);
        *tab.myRank = own;
        // A copy per pass, captured by value, so each handler keeps its own tab after the loop has
        // moved on.
        const Tab which = static_cast<Tab>(i);
        GetScope().Connect(tab.page->Adapter().actionUpdateList,
            [this, which](int index, MyListItemViewsHolder& holder) { Update(which, index, holder); });
        // Starts empty, and only after the handler above is connected.
        tab.page->Adapter().StartAdapter({});
        tab.page->Adapter().Start();
    }

    // Must follow the loop: Select changes the visibility of both pages.
    Select(Tab::Global);
    m_context.popups.ShowIndicator(true);
    Fetch(Tab::Global);
}

// Changes only what is visible, including the variant buttons, which show the choice stored for
// this tab. Each tab keeps its own choice, so Global can stand on the top 100 while Local stands
// on the player's rank.
void PopupLeaderboardBlock::Select(Tab tab)
{
    m_tab = tab;
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i].page->SetVisible(static_cast<Tab>(i) == tab);
    LeaderboardStyle::MarkSelected(m_tabButtons, static_cast<int>(tab));
    LeaderboardStyle::MarkSelected(m_variantButtons, *TabOf(tab).isTop100 ? 1 : 0);
    if (tab == Tab::Local)
        m_captionTerm->Set("Ui_BlockLeaderboardLocalDesc", { CountryFlag::BadgeText(m_context.sync.CountryCode()) });
    else
        m_captionTerm->Set("Ui_BlockLeaderboardGlobalDesc");
}

// Expects the pages to exist. The flag behind isTop100 decides which of the tab's two network
// methods is called.
void PopupLeaderboardBlock::Fetch(Tab tab)
{
    BlockTab& t = TabOf(tab);
    t.models->clear();
    t.page->SetStatus(LeaderboardPage::Status::Loading);
    // The number travels with the request. If the player switches variant while request 3 is under
    // way, the counter becomes 4 and OnBlockBoard drops the answer to 3.
    const int request = ++t.request;
    // Read anew for each request, so a record set since the last one is included.
    const NetworkHelper::BoardValues values { m_context.data.BestScoreRecord(), m_context.data.BestPowerRecord(), m_context.sync.CountryCode() };
    BoardFetch fetch = *t.isTop100 ? t.top100 : t.plain;
    (m_context.network.*fetch)(m_context.sync.Account(), values,
        GetScope().Wrap([this, tab, request](std::optional<ServerAnswer::Json> board) { OnBlockBoard(tab, request, std::move(board)); }));
}

void PopupLeaderboardBlock::OnBlockBoard(Tab tab, int request, std::optional<ServerAnswer::Json> board)
{
    // Done before any return, so that outdated and failed answers clear the indicator too.
    m_context.popups.ShowIndicator(false);
    BlockTab& t = TabOf(tab);
    if (request != t.request)
        return;
    if (!board) {
        t.page->SetStatus(LeaderboardPage::Status::Failed);
        return;
    }
    const int myId = ListRank::MyUserId(m_context.login);
    t.models->clear();
    // An index into models, or -1 when the player is not among them; the list then opens at row 0.
    // If the id occurs twice, the later row counts.
    int mine = -1;
    const ServerAnswer::Json list = ServerAnswer::Array(*board, "listRank");
    if (list.is_array()) {
        for (const auto& entry : list) {
            if (!entry.is_object())
                continue;
            t.models->push_back(BlockModelOf(entry));
            if (t.models->back().userId == myId)
                mine = static_cast<int>(t.models->size()) - 1;
        }
    }
    t.page->ShowRows(static_cast<int>(t.models->size()));
    // The top hundred read from the top; a board around the player opens at the player's row.
    t.page->ScrollToRow(mine >= 0 && !*t.isTop100 ? mine : 0);

    RankBlockUserModel own;
    // The rank is the only value of the own row that the server gives; power, count, name and
    // avatar are local, so they can be ahead of what the list shows.
    own.rank = ServerAnswer::Int(*board, "myRank");
    own.name = m_context.data.UserName();
    own.avatarIndex = m_context.data.UserAvatarIndex();
    own.countryCode = m_context.sync.CountryCode();
    own.power = m_context.data.BestPowerRecord();
    own.maxPowerCount = m_context.data.GetNumTypeCount(MAX_POWER_NUMBER_TYPE);
    ListBlockRank& row = **t.myRank;
    // Has to come before the dash below, because binding the row writes its rank text.
    row.SetData(colors, own);
    if (own.rank <= 0)
        row.textRank->SetText("-");
    row.SetVisible(true);
}

// Serves both lists. The models may have been emptied by Fetch since the list asked for the row,
// so an index past their end leaves the row unchanged.
void PopupLeaderboardBlock::Update(Tab tab, int listIndex, MyListItemViewsHolder& holder)
{
    const std::vector<RankBlockUserModel>& models = *TabOf(tab).models;
    if (auto* row = dynamic_cast<ListBlockRank*>(holder.button); row && listIndex < static_cast<int>(models.size()))
        row->SetData(colors, models[static_cast<std::size_t>(listIndex)]);
}

void PopupLeaderboardBlock::UpdateGlobalList(int listIndex, MyListItemViewsHolder& holder) { Update(Tab::Global, listIndex, holder); }
void PopupLeaderboardBlock::UpdateLocalList(int listIndex, MyListItemViewsHolder& holder) { Update(Tab::Local, listIndex, holder); }

void PopupLeaderboardBlock::OnToggleGlobal(bool isOn)
{
    // Until the popup has a root there may be no pages for Select and Fetch to use.
    if (!isOn || !Root())
        return;
    Select(Tab::Global);
    m_context.popups.ShowIndicator(true);
    Fetch(Tab::Global);
}

void PopupLeaderboardBlock::OnToggleLocal(bool isOn)
{
    if (!isOn || !Root())
        return;
    Select(Tab::Local);
    m_context.popups.ShowIndicator(true);
    Fetch(Tab::Local);
}

// Stores the choice, then reloads through the tab's toggle. Pressing the top 100 on Local sets
// isLocalTop100, Select marks button 1, and Fetch calls GetLeaderboardBlockLocalTop100. If the
// popup is not open, only the flag changes.
void PopupLeaderboardBlock::SetVariant(Tab tab, bool top100)
{
    *TabOf(tab).isTop100 = top100;
    tab == Tab::Global ? OnToggleGlobal(true) : OnToggleLocal(true);
}

// Calls with isOn false are ignored, so only the button that goes on sets the variant.
void PopupLeaderboardBlock::OnToggleGlobalTop100(bool isOn) { if (isOn) SetVariant(Tab::Global, true); }
void PopupLeaderboardBlock::OnToggleGlobalMyRank(bool isOn) { if (isOn) SetVariant(Tab::Global, false); }
void PopupLeaderboardBlock::OnToggleLocalTop100(bool isOn) { if (isOn) SetVariant(Tab::Local, true); }
void PopupLeaderboardBlock::OnToggleLocalMyRank(bool isOn) { if (isOn) SetVariant(Tab::Local, false); }

}
