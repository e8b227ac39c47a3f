#pragma once

#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Vec2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

class Button;
class ImageView;
class Localization;
class PopupCommon;
class TermLabel;
class View;

// The frame both leaderboard popups share: the card with its title and close key, a row of tabs, the
// my-rank / top-100 switch, and the boxes of the list and of the player's own row.
class LeaderboardStyle {
public:
    static constexpr Vec2 CARD { 680.0f, 1200.0f };
    static constexpr float TITLE_Y { 540.0f };
    static constexpr float TABS_Y { 452.0f };
    static constexpr float LIST_BOTTOM { -404.0f };
    static constexpr float OWN_ROW_Y { -466.0f };
    static constexpr float LIST_WIDTH { 620.0f };
    static constexpr Color TAB_ON { Color::Hex(0x5B6BD8) };
    static constexpr Color TAB_OFF { Color::Hex(0x343C66) };

    using Terms = std::vector<std::unique_ptr<TermLabel>>;

    // The card with the title term and a close key that closes `popup`.
    static ImageView* Frame(PopupCommon& popup, View& root, Localization& localization, Terms& terms, const char* title);
    // Equal tabs across the card at `y`; a tap runs onSelect with the tab's index.
    static std::vector<Button*> Tabs(View& card, Localization& localization, Terms& terms, const std::vector<const char*>& names,
        const std::string& prefix, float y, float height, std::function<void(int)> onSelect);
    // Paints the selected one of a row of tabs.
    static void MarkSelected(const std::vector<Button*>& tabs, int selected);
    // The list's box from its top edge down to the own row (or to the card's bottom without one).
    static Rect ListBox(float top, bool ownRow);
};

}
