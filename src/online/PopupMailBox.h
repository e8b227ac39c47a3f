#pragma once

#include "engine/CallHandle.h"
#include "net/ServerAnswer.h"
#include "online/MailBox.h"
#include "rewards/SecondCountdown.h"
#include "ui/MyListItemViewsHolder.h"
#include "ui/PopupMailBoxBase.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace chainly {

class CustomListAdapter;
class GameData;
class ListView;
class Localization;
class NetworkHelper;
class PopupController;
class TermLabel;
class TextView;
class UserDataSync;

// The mailbox: the player's mails from the server, each with the time it has left, and the coins of
// one mail paid through the reward popup when the server grants the claim. The mails and their clocks
// live here, for one opening; the rows only show them. One claim at a time, so a second tap while the
// server decides sends nothing; a claim the server refuses leaves the mail where it was.
class PopupMailBox : public PopupMailBoxBase {
public:
    static constexpr const char* NAME = "PopupMailBox";
    // One frame of the loading dots.
    static constexpr double LOADING_FRAME { 0.2 };
    static constexpr int LOADING_FRAMES { 5 };

    PopupMailBox(GameData& data, NetworkHelper& network, UserDataSync& sync, Localization& localization, PopupController& popups);
    ~PopupMailBox() override;

    void SetActionGetReward(std::function<void()> action) { actionGetReward = std::move(action); }
    // Fills a row view with the mail at `listIndex`.
    void OnAdapterUpdateList(int listIndex, MyListItemViewsHolder& viewsHolder);
    // Pays a granted mail: its coins through the reward popup, "Coin" only.
    void GetReward(const MailBox& mailbox);

    std::unique_ptr<CustomListAdapter> listMailBoxAdapter;
    ListView* listView { nullptr };
    View* objectEmptyStr { nullptr };
    TextView* textLoading { nullptr };
    CallHandle seq;
    std::vector<MailBox> listMailBox;

    bool IsClaiming() const { return m_claiming; }

protected:
    void OnOpen() override;

private:
    void StartLoading();
    // "DataLoading" and as many dots as the frame's number.
    void ShowLoadingFrame();
    void OnLoaded(std::optional<ServerAnswer::Json> list);
    void Claim(const MailBox& mail);
    void OnClaimed(const MailBox& listed, bool claimed, const std::optional<ServerAnswer::Json>& mail);
    // Takes the mail out of the list (expired or claimed) and shows what is left.
    void Remove(const MailBox& mail);
    void RefreshList();
    void ShowEmpty();
    // One second has gone: every mail that expires has one less, and those out of time go.
    void OnSecond();
    void StartClock();

    GameData& m_data;
    NetworkHelper& m_network;
    UserDataSync& m_sync;
    Localization& m_localization;
    PopupController& m_popups;
    SecondCountdown coTimer;
    int m_loadingFrame { 0 };
    bool m_claiming { false };
    // Inside a row's bind: the list must not be rebuilt under it.
    bool m_binding { false };
    CallHandle m_deferredRefresh;
    std::vector<std::unique_ptr<TermLabel>> m_terms;
};

}
