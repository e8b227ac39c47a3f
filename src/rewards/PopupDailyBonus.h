#pragma once

#include "rewards/DailyBonusBook.h"
#include "rewards/SecondCountdown.h"
#include "ui/PopupDailyBonusBase.h"

#include <memory>
#include <vector>

namespace chainly {

class Button;
class DailyBonus;
class GameData;
class Localization;
class PopupController;
class RewardedVideos;
class TermLabel;
class TextView;

// The daily bonus: five day cards, the day's bonus to take (or doubled by a video) while one waits, and
// the countdown to the next one otherwise. While a bonus waits the popup can only be left by taking it.
// The bonus is recorded as taken when its coins are credited, so neither a quick close nor the app
// dying under the reward popup lets the same day be taken twice.
class PopupDailyBonus : public PopupDailyBonusBase {
public:
    static constexpr const char* NAME = "PopupDailyBonus";

    PopupDailyBonus(GameData& data, Localization& localization, PopupController& popups, RewardedVideos& videos);
    ~PopupDailyBonus() override;

    // Before or after the popup opens: the state now, the cards, the buttons or the countdown.
    void SetData() override;
    void SetActionGetReward(std::function<void()> action) { actionGetReward = std::move(action); }
    void SetDailyBonus();
    // The take button and the double-by-video button.
    void OnGetReward();
    void OnGetDouble();

    std::vector<DailyBonus*> listDailyBonus;
    View* buttons { nullptr };
    TextView* textTimer { nullptr };
    Button* buttonBack { nullptr };

protected:
    void OnOpen() override;

private:
    void Apply();
    int CurrentReward() const;
    // Records the day as taken and shows `reward` through the reward popup.
    void Take(int reward);
    void OnRewardClosed();
    void ShowTimer(std::int64_t remain);
    void SetBackEnabled(bool enabled);

    DailyBonusBook m_book;
    Localization& m_localization;
    PopupController& m_popups;
    RewardedVideos& m_videos;
    SecondCountdown coTimer;
    bool m_hasData { false };
    // From a take until its reward popup closes: a second tap takes nothing.
    bool m_taking { false };
    std::vector<std::unique_ptr<TermLabel>> m_terms;
};

}
