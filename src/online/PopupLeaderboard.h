#pragma once

#include "net/ServerAnswer.h"
#include "online/LeaderboardContext.h"
#include "online/LeaderboardPage.h"
#include "online/RankUserModel.h"
#include "rewards/SecondCountdown.h"
#include "ui/PopupLeaderboardBase.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace chainly {

class Button;
class ListRank;
class TermLabel;
class TextView;
struct MyListItemViewsHolder;

// The score leaderboards: the running season (with its name and the time it has left), the global and
// the local board, each around the player or its top 100, and the hall of fame of past seasons. The
// season board is fetched as the popup opens; every tab fetches its board again when it is chosen.
class PopupLeaderboard : public PopupLeaderboardBase {
public:
    static constexpr const char* NAME = "PopupLeaderboard";
    enum class Tab { Season, Global, Local, HallOfFame };

    explicit PopupLeaderboard(LeaderboardContext context);
    ~PopupLeaderboard() override;

    void SetData() override;

    void UpdateSeasonList(int listIndex, MyListItemViewsHolder& holder);
    void UpdateGlobalList(int listIndex, MyListItemViewsHolder& holder);
    void UpdateLocalList(int listIndex, MyListItemViewsHolder& holder);
    void UpdateHallOfFameList(int listIndex, MyListItemViewsHolder& holder);

    void OnToggleSeason(bool isOn);
    void OnToggleGlobal(bool isOn);
    void OnToggleLocal(bool isOn);
    void OnToggleHallOfFame(bool isOn);
    void OnToggleSeasonTop100(bool isOn);
    void OnToggleSeasonMyRank(bool isOn);
    void OnToggleGlobalTop100(bool isOn);
    void OnToggleGlobalMyRank(bool isOn);
    void OnToggleLocalTop100(bool isOn);
    void OnToggleLocalMyRank(bool isOn);

    // The time left as the season's line shows it: {0} weeks, {1} days, {2} hours.
    static std::vector<std::string> RemainParts(std::int64_t remainTime);
    Tab SelectedTab() const { return m_tab; }
    LeaderboardPage* Page(Tab tab) const;

    ListRank* seasonMyRank { nullptr };
    ListRank* globalMyRank { nullptr };
    ListRank* localMyRank { nullptr };
    TextView* textSeasonRange { nullptr };
    TextView* textRemainNextSeason { nullptr };
    static constexpr const char* listQuater[] { "Quarter1", "Quarter2", "Quarter3", "Quarter4" };
    std::vector<RankUserModel> seasonRankUserModels;
    std::vector<RankUserModel> globalRankUserModels;
    std::vector<RankUserModel> localRankUserModels;
    std::vector<ServerAnswer::Json> hallOfFameListUserModels;
    bool isSeasonTop100 { false };
    bool isGlobalTop100 { false };
    bool isLocalTop100 { false };

protected:
    void OnOpen() override;

private:
    // One score tab: its page, rows, own row, variant and the two boards it fetches.
    struct ScoreTab {
        std::unique_ptr<LeaderboardPage> page;
        std::vector<RankUserModel>* models;
        ListRank** myRank;
        bool* isTop100;
        BoardFetch plain;
        BoardFetch top100;
        // The latest request; an answer to an older one is dropped.
        int request { 0 };
    };
    ScoreTab& TabOf(Tab tab) { return m_scoreTabs[static_cast<std::size_t>(tab)]; }
    void BuildTabs(View& card);
    void Select(Tab tab);
    void Fetch(Tab tab, bool firstLoad);
    void OnScoreBoard(Tab tab, int request, bool firstLoad, std::optional<ServerAnswer::Json> board);
    void OnHallOfFame(int request, std::optional<ServerAnswer::Json> board);
    void SetSeasonInfo(const ServerAnswer::Json& board);
    void ShowRemain(std::int64_t remainTime);
    void SetVariant(Tab tab, bool top100);
    void ShowVariant();
    NetworkHelper::BoardValues Values() const;

    LeaderboardContext m_context;
    Tab m_tab { Tab::Season };
    std::array<ScoreTab, 3> m_scoreTabs;
    std::unique_ptr<LeaderboardPage> m_hallOfFame;
    int m_hallOfFameRequest { 0 };
    std::array<Button*, 4> m_tabButtons {};
    View* m_variants { nullptr };
    Button* m_buttonMyRank { nullptr };
    Button* m_buttonTop100 { nullptr };
    View* m_seasonInfo { nullptr };
    TextView* m_textCaption { nullptr };
    std::unique_ptr<TermLabel> m_captionTerm;
    SecondCountdown coTimer;
    std::vector<std::unique_ptr<TermLabel>> m_terms;
    std::unique_ptr<TermLabel> m_remainTerm;
};

}
