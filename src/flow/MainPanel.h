#pragma once

#include "engine/Color.h"
#include "flow/SeasonStrip.h"

#include <memory>
#include <vector>

namespace chainly {

class Button;
class ImageView;
class Localization;
class TermLabel;
class TextView;
class View;

// The home screen (objcMainPanel): the best number ever as a big block, the best score, the coins, the
// season results and the keys to play and to every other screen. It only displays; the scene binds
// the keys to its operations.
class MainPanel {
public:
    MainPanel(View& parent, Localization& localization);
    ~MainPanel();
    MainPanel(const MainPanel&) = delete;
    MainPanel& operator=(const MainPanel&) = delete;

    // The big block: its colour and 2^B in short form, or the unlimited mark at the cap.
    void ShowBestNumber(int bestPowerRecord, Color color);
    // The mailbox key shows per MAILBOX_ENABLED; the bottom row closes up without it.
    void ShowMailBoxButton(bool enabled);

    SeasonStrip& Season() { return m_season; }

    View* objcMainPanel { nullptr };
    ImageView* imageMainBestNumber { nullptr };
    TextView* textMainBestNumber { nullptr };
    View* objcUnlimited { nullptr };
    TextView* textMainBestScore { nullptr };
    TextView* textMainCoinCount { nullptr };
    Button* buttonPlay { nullptr };
    Button* buttonProfile { nullptr };
    Button* buttonSetting { nullptr };
    Button* buttonFreeCoin { nullptr };
    Button* buttonDailyBonus { nullptr };
    Button* buttonDailyMission { nullptr };
    Button* buttonLeaderboard { nullptr };
    Button* buttonLeaderboardBlock { nullptr };
    View* objcButtonMailBox { nullptr };
    Button* buttonMailBox { nullptr };
    View* imageNoticeDailyBonus { nullptr };
    View* imageNoticeMail { nullptr };
    View* imageNoticeDailyMission { nullptr };

private:
    View* BuildRowKey(View& row, const std::string& name, const std::string& icon, const std::string& term, Button** key);
    void ArrangeBottomRow();

    Localization& m_localization;
    std::vector<std::unique_ptr<TermLabel>> m_terms;
    std::vector<View*> m_bottomRow;
    SeasonStrip m_season;
};

}
