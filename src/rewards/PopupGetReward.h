#pragma once

#include "ui/PopupGetRewardBase.h"

#include <memory>
#include <vector>

namespace chainly {

class ImageView;
class Localization;
class TermLabel;
class TextView;
class Wallet;

// The popup almost every gain is shown and paid through: "+N" with a burst of coins. The coins are
// credited when the data comes, before the player sees the popup, so closing it at once (or the app
// dying while it shows) never loses them; its close runs the opener's action (counters, the coin toast).
class PopupGetReward : public PopupGetRewardBase {
public:
    static constexpr const char* NAME = "PopupGetReward";

    PopupGetReward(Wallet& wallet, Localization& localization);
    ~PopupGetReward() override;

    // Credits `rewardCount` at once (0 or less credits nothing) and shows it.
    void SetData(int rewardCount) override;

    TextView* textRewardCount { nullptr };
    int rewardCount { 0 };

protected:
    void OnOpen() override;

private:
    void Show();
    void Celebrate();

    Wallet& m_wallet;
    Localization& m_localization;
    ImageView* m_coin { nullptr };
    View* m_burst { nullptr };
    std::vector<std::unique_ptr<TermLabel>> m_terms;
};

}
