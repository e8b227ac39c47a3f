/*
 * Builds the mailbox card, loads the account's mails and keeps them in listMailBox, which the
 * rows, the clock and the claims all work from. OnOpen creates the views and ends by sending the
 * request; OnLoaded filters the answer into the list, draws it and starts the clock. From then on
 * the list only shrinks, by a claim, an expiry or a row's own remove action. Each of these changes
 * the list first and then calls RefreshList, which also deals with the last mail leaving.
 */
#include "online/PopupMailBox.h"

#include "data/GameData.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/TextView.h"
#include "net/NetworkHelper.h"
#include "online/ListMailBox.h"
#include "online/UserDataSync.h"
#include "ui/CustomListAdapter.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

#include <algorithm>

namespace chainly {

namespace {

    constexpr Vec2 CARD { 660.0f, 1000.0f };
    constexpr Vec2 LIST { ListMailBox::SIZE.x, 800.0f };
    // The list's centre, measured from the card's: -500 + 30 + 400 = -70. That leaves 30 under the
    // list and puts its upper edge at 330, clear of the title, whose lower edge is at 400.
    constexpr float LIST_Y { -CARD.y * 0.5f + 30.0f + LIST.y * 0.5f };
    constexpr float ROW_SPACING { 6.0f };

}

PopupMailBox::PopupMailBox(GameData& data, NetworkHelper& network, UserDataSync& sync, Localization& localization, PopupController& popups)
    : PopupMailBoxBase(NAME)
    , m_data(data)
    , m_network(network)
    , m_sync(sync)
    , m_localization(localization)
    , m_popups(popups)
{
}

PopupMailBox::~PopupMailBox()
{
    // The clock, the loading dots and the deferred refresh all hold callbacks that capture this,
    // so they are ended before the members go.
    coTimer.Stop();
    seq.Cancel();
    m_deferredRefresh.Cancel();
}

void PopupMailBox::OnOpen()
{
    View& root = *Root();
    // The TermLabel objects are kept in m_terms so that they live as long as the popup whose
    // labels they serve.
    auto term = [this](TextView& label, const char* name) { m_terms.push_back(std::make_unique<TermLabel>(m_localization, label, name)); };

    ImageView* card = PopupStyle::Card(root, "Panel", CARD);
    card->SetTouchable(true);
    term(*ViewKit::Label(*card, "TextTitle", "", 48.0f, { 0.0f, CARD.y * 0.5f - 70.0f }, { 440.0f, 60.0f }), "Ui_MailBox");

    Button* back = PopupStyle::PillButton(*card, "ButtonBack", { 72.0f, 72.0f }, PopupStyle::NO);
    back->SetPosition({ CARD.x * 0.5f - 58.0f, CARD.y * 0.5f - 58.0f });
    ImageView* cross = ViewKit::Card(*back, "Icon", { 0.0f, 0.0f }, { 34.0f, 34.0f }, 0.0f, Color::White());
    cross->SetPicture(Picture::FromFile("icons/close.svg"));
    back->SetOnClick([this] { Close(); });
    SetBackButton(back);

    listView = card->Add<ListView>(GetScope().GetStage(), "ScrollMailBox");
    listView->SetPosition({ 0.0f, LIST_Y });
    listView->SetSize(LIST);
    listView->SetSpacing(ROW_SPACING);
    listView->SetEstimatedRowHeight(ListMailBox::SIZE.y);
    // A local reference lets the row factory capture the localization alone instead of this.
    Localization& localization = m_localization;
    listMailBoxAdapter = std::make_unique<CustomListAdapter>(*listView, [&localization] { return std::make_unique<ListMailBox>(localization); });
    listMailBoxAdapter->StartAdapter({});
    // Connected before Start, so that an update raised from there on finds its handler.
    GetScope().Connect(listMailBoxAdapter->actionUpdateList,
        [this](int listIndex, MyListItemViewsHolder& holder) { OnAdapterUpdateList(listIndex, holder); });
    listMailBoxAdapter->Start();

    objectEmptyStr = card->Add<View>("ObjectEmptyStr");
    objectEmptyStr->SetPosition({ 0.0f, 40.0f });
    objectEmptyStr->SetSize({ CARD.x - 80.0f, 300.0f });
    objectEmptyStr->SetTouchable(false);
    ImageView* envelope = ViewKit::Card(*objectEmptyStr, "ImageEmpty", { 0.0f, 60.0f }, { 120.0f, 120.0f }, 0.0f,
        PopupStyle::TEXT_DIM.WithAlpha(0.6f));
    envelope->SetPicture(Picture::FromFile("icons/mail.svg"));
    term(*ViewKit::Label(*objectEmptyStr, "TextEmpty", "", 34.0f, { 0.0f, -60.0f }, { CARD.x - 100.0f, 50.0f }, PopupStyle::TEXT_DIM),
        "Ui_MailBoxEmpty");
    objectEmptyStr->SetVisible(false);

    textLoading = ViewKit::Label(*card, "TextLoading", "", 36.0f, { 0.0f, 40.0f }, { CARD.x - 100.0f, 50.0f }, PopupStyle::TEXT_DIM);
    // Comes last because loading writes to textLoading at once, and the answer needs the adapter
    // and the empty note to exist.
    StartLoading();
}

void PopupMailBox::StartLoading()
{
    textLoading->SetVisible(true);
    m_loadingFrame = 0;
    ShowLoadingFrame();
    seq = GetScope().CallRepeating(LOADING_FRAME, [this] {
        // The frame runs 0, 1, 2, 3, 4 and back to 0, so the text goes from no dots to four and
        // starts again.
        m_loadingFrame = (m_loadingFrame + 1) % LOADING_FRAMES;
        ShowLoadingFrame();
    });
    m_network.LoadUserMailBox(m_sync.Account(), GetScope().Wrap([this](std::optional<ServerAnswer::Json> list) { OnLoaded(std::move(list)); }));
}

void PopupMailBox::ShowLoadingFrame()
{
    textLoading->SetText(m_localization.Term("DataLoading") + std::string(static_cast<std::size_t>(m_loadingFrame), '.'));
}

void PopupMailBox::OnLoaded(std::optional<ServerAnswer::Json> list)
{
    // The dots stop for every outcome, before the answer is looked at.
    seq.Cancel();
    textLoading->SetVisible(false);
    // No list at all is shown like an empty mailbox. The adapter needs no refresh here, as it
    // still has the empty list OnOpen gave it.
    if (!list) {
        m_data.SetMailCount(0);
        ShowEmpty();
        return;
    }
    listMailBox.clear();
    for (const auto& entry : *list) {
        if (!entry.is_object())
            continue;
        // One already out of time would only flash and go.
        MailBox mail = MailBox::FromEntry(entry);
        if (!mail.IsExpired())
            listMailBox.push_back(std::move(mail));
    }
    // Reached when the server sent no mails or when none of them passed the checks above.
    if (listMailBox.empty()) {
        m_data.SetMailCount(0);
        ShowEmpty();
        listMailBoxAdapter->RefreshAdapter({}, true);
        return;
    }
    objectEmptyStr->SetVisible(false);
    // Set to 1 however many mails are listed, so it marks that there is mail and does not count
    // it. RefreshList puts it back to 0 when the last one goes.
    m_data.SetMailCount(1);
    RefreshList();
    StartClock();
}

void PopupMailBox::OnAdapterUpdateList(int listIndex, MyListItemViewsHolder& viewsHolder)
{
    auto* row = dynamic_cast<ListMailBox*>(viewsHolder.button);
    if (!row || listIndex < 0 || listIndex >= static_cast<int>(listMailBox.size()))
        return;
    // The row's actions name the mail, not the row's place: a row is bound again as the list changes.
    const MailBox& mail = listMailBox[static_cast<std::size_t>(listIndex)];
    // If SetData runs the remove action straight away, Remove sees this flag and puts the refresh
    // off until the bind is over. Both actions capture a copy of the mail, because the list's
    // elements shift when one is erased.
    m_binding = true;
    row->SetData(mail, GetScope().Wrap([this, mail] { Remove(mail); }), GetScope().Wrap([this, mail] { Claim(mail); }));
    m_binding = false;
}

void PopupMailBox::Claim(const MailBox& mail)
{
    // The mail is looked up again because the row's copy keeps the time it had when bound, while
    // the listed one is counted down. A claim for a mail that has since gone or expired sends
    // nothing.
    auto listed = std::find_if(listMailBox.begin(), listMailBox.end(), [&](const MailBox& m) { return m.IsSame(mail); });
    if (m_claiming || listed == listMailBox.end() || listed->IsExpired())
        return;
    // Each of the two types has its own request below; a mail of another type is left alone before
    // the indicator is shown.
    const bool common = mail.mailType == "common";
    if (!common && mail.mailType != "user")
        return;
    m_claiming = true;
    m_popups.ShowIndicator(true);
    // Lets the outer handler hide the indicator without going through this.
    PopupController& popups = m_popups;
    auto answered = GetScope().Wrap([this, mail](bool claimed, std::optional<ServerAnswer::Json> granted) {
        // Cleared before the outcome is looked at, so that after a refusal the mail can be claimed
        // again.
        m_claiming = false;
        OnClaimed(mail, claimed, granted);
    });
    // The indicator goes whatever became of this popup meanwhile.
    auto handler = [&popups, answered](bool claimed, std::optional<ServerAnswer::Json> granted) mutable {
        popups.ShowIndicator(false);
        answered(claimed, std::move(granted));
    };
    if (common)
        m_network.GetCommonMailBox(m_sync.Account(), mail.mailId, std::move(handler));
    else
        m_network.GetUserMailBox(m_sync.Account(), mail.mailId, std::move(handler));
}

void PopupMailBox::OnClaimed(const MailBox& listed, bool claimed, const std::optional<ServerAnswer::Json>& mail)
{
    if (!claimed || !mail)
        return;
    // The reward is read from what the server granted, while the removal uses the listed mail,
    // since that is the one the list can match.
    GetReward(MailBox::FromClaim(*mail));
    Remove(listed);
}

void PopupMailBox::GetReward(const MailBox& mailbox)
{
    const int coins = mailbox.RewardCoins();
    // A mail without coins opens no reward popup, but OnClaimed still removes it.
    if (coins <= 0)
        return;
    // The scene's own action, which outlives this popup if the reward popup does.
    m_popups.ShowPopupGetReward(coins, [done = actionGetReward] {
        if (done)
            done();
    });
}

void PopupMailBox::Remove(const MailBox& mail)
{
    auto gone = std::remove_if(listMailBox.begin(), listMailBox.end(), [&](const MailBox& m) { return m.IsSame(mail); });
    // A mail already gone causes no refresh, so removing the same one twice does nothing more.
    if (gone == listMailBox.end())
        return;
    listMailBox.erase(gone, listMailBox.end());
    if (m_binding)
        m_deferredRefresh = GetScope().CallLater(0.0, [this] { RefreshList(); });
    else
        RefreshList();
}

void PopupMailBox::RefreshList()
{
    // The adapter gets the places 0 to n - 1, for three mails 0, 1, 2, and OnAdapterUpdateList
    // turns each back into a mail. The list must therefore be changed before this is called.
    std::vector<int> indices(listMailBox.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<int>(i);
    listMailBoxAdapter->RefreshAdapter(indices, true);
    if (listMailBox.empty()) {
        // This may run inside the clock's own tick, when OnSecond has just dropped the last mail.
        coTimer.Stop();
        m_data.SetMailCount(0);
        ShowEmpty();
    }
}

void PopupMailBox::ShowEmpty()
{
    objectEmptyStr->SetVisible(true);
}

void PopupMailBox::StartClock()
{
    // One clock serves all mails and runs as long as the longest of them: with 30 and 90 seconds
    // left it runs for 90. Unlimited mails are passed over, and if there are no others no clock is
    // started.
    std::int64_t longest = 0;
    for (const MailBox& mail : listMailBox)
        if (!mail.isUnLimited)
            longest = std::max(longest, mail.time);
    if (longest > 0)
        coTimer.Start(GetScope(), longest, [this](std::int64_t) { OnSecond(); }, nullptr);
}

void PopupMailBox::OnSecond()
{
    // The time is counted in the list, not in the rows, so a mail scrolled out of view loses its
    // seconds too.
    for (MailBox& mail : listMailBox)
        if (!mail.isUnLimited)
            --mail.time;
    auto gone = std::remove_if(listMailBox.begin(), listMailBox.end(), [](const MailBox& m) { return m.IsExpired(); });
    if (gone != listMailBox.end()) {
        listMailBox.erase(gone, listMailBox.end());
        RefreshList();
        // The refresh covers the rows, so the update below is only for ticks on which no mail ran
        // out.
        return;
    }
    for (MyListItemViewsHolder* holder : listMailBoxAdapter->GetVisibleMyListItemViewsHolderList()) {
        auto* row = dynamic_cast<ListMailBox*>(holder->button);
        if (!row)
            continue;
        // The row is matched by the mail it shows, not by its place, which may differ after a
        // removal.
        auto mail = std::find_if(listMailBox.begin(), listMailBox.end(), [&](const MailBox& m) { return m.IsSame(row->getMailBox()); });
        if (mail != listMailBox.end())
            row->CoTimer(mail->time);
    }
}

}
