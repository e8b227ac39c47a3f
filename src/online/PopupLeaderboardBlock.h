/*
 * Declares a popup that runs two boards through one set of private methods, each taking the Tab it
 * works on. What differs between the boards sits in a BlockTab, found by using the enum value as
 * an index. The public per-board methods and fields give the outside separate names for the global
 * and the local side.
 */
#pragma once

#include "net/ServerAnswer.h"
#include "online/LeaderboardContext.h"
#include "online/LeaderboardPage.h"
#include "online/RankBlockUserModel.h"
#include "ui/PopupLeaderboardBlockBase.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace chainly {

class Button;
class ListBlockRank;
class TermLabel;
class TextView;
struct MyListItemViewsHolder;

// The block leaderboards, ranked by the highest number made: the global and the local board, each
// around the player or its top 100. The global board is fetched as the popup opens.
class PopupLeaderboardBlock : public PopupLeaderboardBlockBase {
public:
    static constexpr const char* NAME = "PopupLeaderboardBlock";
    // The number type of the capped blocks, whose count the own row shows at the cap.
    static constexpr int MAX_POWER_NUMBER_TYPE { 71 };
    // The order matters: the value is the index into m_tabs, so Global is 0 and Local is 1. A
    // third tab would need a larger array.
    enum class Tab { Global, Local };

    explicit PopupLeaderboardBlock(LeaderboardContext context);
    // Declared here and defined elsewhere, since TermLabel is only forward declared and a
    // unique_ptr cannot delete an incomplete type.
    ~PopupLeaderboardBlock() override;

    void SetData(const ColorList& colors) override;

    void UpdateGlobalList(int listIndex, MyListItemViewsHolder& holder);
    void UpdateLocalList(int listIndex, MyListItemViewsHolder& holder);

    void OnToggleGlobal(bool isOn);
    void OnToggleLocal(bool isOn);
    void OnToggleGlobalTop100(bool isOn);
    void OnToggleGlobalMyRank(bool isOn);
    void OnToggleLocalTop100(bool isOn);
    void OnToggleLocalMyRank(bool isOn);

    Tab SelectedTab() const { return m_tab; }
    // The popup keeps ownership of the page; the pointer is null while the tab has none.
    LeaderboardPage* Page(Tab tab) const { return m_tabs[static_cast<std::size_t>(tab)].page.get(); }

    ListBlockRank* globalMyRank { nullptr };
    ListBlockRank* localMyRank { nullptr };
    ColorList colors;
    std::vector<RankBlockUserModel> globalRankUserModels;
    std::vector<RankBlockUserModel> localRankUserModels;
    bool isGlobalTop100 { false };
    bool isLocalTop100 { false };

protected:
    void OnOpen() override;

private:
    // The raw pointers own nothing and have no initial value: they must be set before the tab is
    // used, and what they point at must outlive it.
    struct BlockTab {
        std::unique_ptr<LeaderboardPage> page;
        std::vector<RankBlockUserModel>* models;
        ListBlockRank** myRank;
        bool* isTop100;
        BoardFetch plain;
        BoardFetch top100;
        int request { 0 };
    };
    BlockTab& TabOf(Tab tab) { return m_tabs[static_cast<std::size_t>(tab)]; }
    void Select(Tab tab);
    void Fetch(Tab tab);
    // The board is optional, so an answer without one has to be handled too.
    void OnBlockBoard(Tab tab, int request, std::optional<ServerAnswer::Json> board);
    void Update(Tab tab, int listIndex, MyListItemViewsHolder& holder);
    void SetVariant(Tab tab, bool top100);

    LeaderboardContext m_context;
    Tab m_tab { Tab::Global };
    std::array<BlockTab, 2> m_tabs;
    std::vector<Button*> m_tabButtons;
    std::vector<Button*> m_variantButtons;
    TextView* m_textCaption { nullptr };
    std::unique_ptr<TermLabel> m_captionTerm;
    std::vector<std::unique_ptr<TermLabel>> m_terms;
};

}
