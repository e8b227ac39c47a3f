#pragma once

#include "ui/PopupOutOfMoveBase.h"

#include <functional>
#include <memory>
#include <vector>

namespace chainly {

class Localization;
class PopupController;
class PuzzleRecord;
class RewardedVideos;
class TermLabel;
class TextView;
class Wallet;

// The offer when the board has no move left: a hammer or a switch at the item price, free coins for a
// video, or no thanks. The popup checks the coins but takes none: the item charges when it is used.
// Prices follow the game's best power with the rules the game panel's item keys use.
class PopupOutOfMove : public PopupOutOfMoveBase {
public:
    static constexpr const char* NAME = "PopupOutOfMove";

    PopupOutOfMove(PuzzleRecord& record, Wallet& wallet, Localization& localization, PopupController& popups, RewardedVideos& videos);
    ~PopupOutOfMove() override;

    void SetData(std::function<void(int)> getActionGetFreeCoin, std::function<void()> getActionHammer,
        std::function<void()> getActionSwitch, std::function<void()> getActionNoThanks) override;

    void OnClickHammer();
    void OnClickSwitch();
    void OnClickGetFreeCoin();
    void OnClickNoThanks();

    TextView* textHammerNeedCoin { nullptr };
    TextView* textSwitchNeedCoin { nullptr };
    TextView* textVideoReward { nullptr };
    int needCount { 100 };
    int videoRewardCoinCount { 120 };
    std::function<void(int)> actionGetFreeCoin;
    std::function<void()> actionHammer;
    std::function<void()> actionSwitch;
    std::function<void()> actionNoThanks;

protected:
    void OnOpen() override;

private:
    void Apply();
    // True when the coins cover the item; otherwise says so.
    bool HasCoinsOrSays();

    PuzzleRecord& m_record;
    Wallet& m_wallet;
    Localization& m_localization;
    PopupController& m_popups;
    RewardedVideos& m_videos;
    std::vector<std::unique_ptr<TermLabel>> m_terms;
};

}
