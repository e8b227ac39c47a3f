/*
 * Builds the card, the tabs and the list's box from fixed measures, with the card's centre as the
 * origin. None of the functions keeps state: the term labels they make go into the caller's list,
 * which owns them from then on. Frame returns the card, which can serve as the parent for Tabs,
 * and MarkSelected paints the buttons that Tabs returns. New tabs have the unselected colour, so
 * the caller marks the first choice itself.
 */
#include "online/LeaderboardStyle.h"

#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "ui/PopupCommon.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

namespace chainly {

namespace {

    constexpr float TAB_GAP { 10.0f };
    constexpr float SIDE { 30.0f };

}

ImageView* LeaderboardStyle::Frame(PopupCommon& popup, View& root, Localization& localization, Terms& terms, const char* title)
{
    ImageView* card = PopupStyle::Card(root, "Panel", CARD);
    card->SetTouchable(true);
    TextView* titleLabel = ViewKit::Label(*card, "TextTitle", "", 48.0f, { 0.0f, TITLE_Y }, { CARD.x - 220.0f, 60.0f });
    terms.push_back(std::make_unique<TermLabel>(localization, *titleLabel, title));

    Button* back = PopupStyle::PillButton(*card, "ButtonBack", { 72.0f, 72.0f }, PopupStyle::NO);
    back->SetPosition({ CARD.x * 0.5f - 58.0f, TITLE_Y + 2.0f });
    ImageView* cross = ViewKit::Card(*back, "Icon", { 0.0f, 0.0f }, { 34.0f, 34.0f }, 0.0f, Color::White());
    cross->SetPicture(Picture::FromFile("icons/close.svg"));
    // The popup is captured by reference and has to outlive the key's click handler.
    back->SetOnClick([&popup] { popup.Close(); });
    popup.SetBackButton(back);
    return card;
}

std::vector<Button*> LeaderboardStyle::Tabs(View& card, Localization& localization, Terms& terms, const std::vector<const char*>& names,
    const std::string& prefix, float y, float height, std::function<void(int)> onSelect)
{
    std::vector<Button*> tabs;
    const float n = static_cast<float>(names.size());
    // There is one gap fewer than there are tabs: three tabs get (680 - 60 - 20) / 3 = 200 each.
    const float width = (CARD.x - 2.0f * SIDE - (n - 1.0f) * TAB_GAP) / n;
    // The click handlers share one copy of the callback, which lives as long as one of them holds
    // it.
    auto select = std::make_shared<std::function<void(int)>>(std::move(onSelect));
    for (std::size_t i = 0; i < names.size(); ++i) {
        Button* tab = PopupStyle::PillButton(card, prefix + names[i], { width, height }, TAB_OFF);
        // The position is the tab's centre: three tabs of 200 stand at -210, 0 and 210.
        tab->SetPosition({ -CARD.x * 0.5f + SIDE + width * 0.5f + static_cast<float>(i) * (width + TAB_GAP), y });
        tab->Label()->SetFontSize(28.0f);
        tab->Label()->SetSize({ width - 20.0f, height - 16.0f });
        terms.push_back(std::make_unique<TermLabel>(localization, *tab->Label(), std::string("Ui_Leaderboard") + names[i]));
        tab->SetOnClick([select, index = static_cast<int>(i)] { (*select)(index); });
        tabs.push_back(tab);
    }
    return tabs;
}

void LeaderboardStyle::MarkSelected(const std::vector<Button*>& tabs, int selected)
{
    // An index that matches no tab, such as -1, leaves the whole row unselected.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const bool on = static_cast<int>(i) == selected;
        tabs[i]->SetColor(on ? TAB_ON : TAB_OFF);
        tabs[i]->Label()->SetColor(on ? Color::White() : PopupStyle::TEXT_DIM);
    }
}

Rect LeaderboardStyle::ListBox(float top, bool ownRow)
{
    // Without an own row the list ends 28 above the card's lower edge, at -572 instead of -404.
    // For a top of 400 the height is then 972 instead of 804.
    const float bottom = ownRow ? LIST_BOTTOM : -CARD.y * 0.5f + 28.0f;
    return { -LIST_WIDTH * 0.5f, bottom, LIST_WIDTH, top - bottom };
}

}
