/*
 * Builds one tab's views, a root holding a list with a status line centred over it, and switches
 * them between the states of its data. The adapter is given bare row indices, so the row template
 * has to look up what stands behind each index. ShowRows fills the adapter first and then lets
 * SetStatus show or hide the line, while Loading and Failed go straight to SetStatus, which
 * empties the adapter itself. A new page counts as Loading and keeps the line hidden until a
 * result is set.
 */
#include "online/LeaderboardPage.h"

#include "engine/ListView.h"
#include "engine/TextView.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

#include <vector>

namespace chainly {

namespace {

    constexpr float ROW_GAP { 8.0f };

    std::vector<int> Indices(int count)
    {
        std::vector<int> list;
        for (int i = 0; i < count; ++i)
            list.push_back(i);
        return list;
    }

}

LeaderboardPage::LeaderboardPage(Stage& stage, View& parent, Localization& localization, const std::string& name, Rect list,
    float rowHeight, CustomListAdapter::RowTemplate rowTemplate)
{
    auto* root = parent.Add<View>(name);
    root->SetSize(parent.Size());
    root->SetTouchable(false);
    m_root = root->WeakRef();

    auto* listView = root->Add<ListView>(stage, "List");
    listView->SetPosition(list.Center());
    listView->SetSize({ list.w, list.h });
    listView->SetSpacing(ROW_GAP);
    listView->SetEstimatedRowHeight(rowHeight);
    m_list = listView->WeakRef();
    m_adapter = std::make_unique<CustomListAdapter>(*listView, std::move(rowTemplate));

    textStatus = ViewKit::Label(*root, "TextStatus", "", 32.0f, list.Center(), { list.w - 60.0f, 120.0f }, PopupStyle::TEXT_DIM, false);
    textStatus->Style().wrap = true;
    textStatus->SetVisible(false);
    m_statusTerm = std::make_unique<TermLabel>(localization, *textStatus, "Ui_LeaderboardEmpty");
}

LeaderboardPage::~LeaderboardPage() = default;

ListView& LeaderboardPage::List() const { return *static_cast<ListView*>(m_list.Get()); }

void LeaderboardPage::SetVisible(bool visible)
{
    Root().SetVisible(visible);
    // A page shown again binds its rows from what its data holds now.
    if (visible)
        List().ResetItems();
}

void LeaderboardPage::ShowRows(int count)
{
    // A count of 3 hands over 0, 1 and 2; zero or a negative count hands over no rows and ends as
    // Empty.
    m_adapter->RefreshAdapter(Indices(count), true);
    SetStatus(count > 0 ? Status::Shown : Status::Empty);
}

void LeaderboardPage::SetStatus(Status status)
{
    m_status = status;
    if (status == Status::Loading || status == Status::Failed)
        m_adapter->RefreshAdapter({}, true);
    textStatus->SetVisible(status == Status::Empty || status == Status::Failed);
    // Loading and Shown set the empty-board term too, but the line is hidden in both.
    m_statusTerm->Set(status == Status::Failed ? "Ui_LeaderboardFailed" : "Ui_LeaderboardEmpty");
}

void LeaderboardPage::ScrollToRow(int index)
{
    // The player's row stands a little below the top, with the ones just above it in view.
    List().Layout();
    // Row 5 scrolls to row 3, so two rows stay above it; rows 0 to 2 scroll to the start.
    List().ScrollToItem(index > 2 ? index - 2 : 0);
}

}
