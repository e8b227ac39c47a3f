#pragma once

#include "engine/Rect.h"
#include "engine/ViewRef.h"
#include "ui/CustomListAdapter.h"

#include <memory>
#include <string>

namespace chainly {

class ListView;
class Stage;
class Localization;
class TermLabel;
class TextView;
class View;

// One tab of a leaderboard popup: its scrolling list, room for the player's own row under it, and the
// line that tells an empty board or one that could not be loaded. The popup keeps the rows' data.
class LeaderboardPage {
public:
    enum class Status { Loading, Shown, Empty, Failed };

    // `list` is the list's box in the parent's space; the own row (when the popup adds one) goes under it.
    LeaderboardPage(Stage& stage, View& parent, Localization& localization, const std::string& name, Rect list, float rowHeight,
        CustomListAdapter::RowTemplate rowTemplate);
    ~LeaderboardPage();
    LeaderboardPage(const LeaderboardPage&) = delete;
    LeaderboardPage& operator=(const LeaderboardPage&) = delete;

    View& Root() const { return *m_root.Get(); }
    ListView& List() const;
    CustomListAdapter& Adapter() { return *m_adapter; }
    void SetVisible(bool visible);

    // Rows 0 .. count-1 are shown again from the popup's data; Shown or Empty follows from the count.
    void ShowRows(int count);
    // Loading empties the list; Failed keeps it empty and says so.
    void SetStatus(Status status);
    Status GetStatus() const { return m_status; }
    void ScrollToRow(int index);

    TextView* textStatus { nullptr };

private:
    ViewRef m_root;
    ViewRef m_list;
    std::unique_ptr<CustomListAdapter> m_adapter;
    std::unique_ptr<TermLabel> m_statusTerm;
    Status m_status { Status::Loading };
};

}
