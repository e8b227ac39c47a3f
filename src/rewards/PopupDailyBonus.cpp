/*
 * Shows the five day cards with either the take buttons or a running countdown, and pays out the
 * day's bonus. SetData and OnOpen may come in either order: once both have happened, Apply reads
 * the state from the book and sets up the buttons, the back button, the timer and the cards. A
 * take records the day, opens the reward popup and, when that closes, runs Apply again and then
 * the opener's action. m_taking blocks another take in between.
 */
#include "rewards/PopupDailyBonus.h"

#include "ads/RewardedVideos.h"
#include "data/GameClock.h"
#include "data/GameData.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "rewards/DailyBonus.h"
#include "rewards/DailyBonusRule.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

namespace chainly {

namespace {

    constexpr Vec2 CARD { 640.0f, 860.0f };
    constexpr Vec2 DAY { 128.0f, 176.0f };
    constexpr float DAY_GAP { 14.0f };
    constexpr float DAYS_Y { 150.0f };
    // 4 * 128 + 3 * 14 = 554, the width of the four cards above with their gaps.
    constexpr Vec2 LAST_DAY { 4.0f * DAY.x + 3.0f * DAY_GAP, 150.0f };
    constexpr float LAST_DAY_Y { -40.0f };
    constexpr Vec2 TAKE_SIZE { 260.0f, PopupStyle::BUTTON_HEIGHT };
    constexpr float BUTTONS_Y { -CARD.y * 0.5f + 44.0f + PopupStyle::BUTTON_HEIGHT * 0.5f };
    constexpr Color VIDEO { Color::Hex(0x6B4FD8) };

}

PopupDailyBonus::PopupDailyBonus(GameData& data, Localization& localization, PopupController& popups, RewardedVideos& videos)
    : PopupDailyBonusBase(NAME)
    , m_book(data)
    , m_localization(localization)
    , m_popups(popups)
    , m_videos(videos)
{
}

PopupDailyBonus::~PopupDailyBonus() = default;

void PopupDailyBonus::SetData()
{
    m_hasData = true;
    // Before the popup opens there are no views to fill; the flag makes OnOpen do it.
    if (Root())
        Apply();
}

void PopupDailyBonus::OnOpen()
{
    View& root = *Root();
    auto term = [this](TextView& label, const char* name) { m_terms.push_back(std::make_unique<TermLabel>(m_localization, label, name)); };

    ImageView* card = PopupStyle::Card(root, "Panel", CARD);
    card->SetTouchable(true);
    term(*ViewKit::Label(*card, "TextTitle", "", 48.0f, { 0.0f, CARD.y * 0.5f - 70.0f }, { 440.0f, 60.0f }), "Ui_DailyBonus");
    term(*ViewKit::Label(*card, "TextDescript", "", 28.0f, { 0.0f, CARD.y * 0.5f - 128.0f }, { CARD.x - 80.0f, 40.0f },
             PopupStyle::TEXT_DIM, false),
        "Ui_DailyBonusDesc");

    buttonBack = PopupStyle::PillButton(*card, "ButtonBack", { 72.0f, 72.0f }, PopupStyle::NO);
    buttonBack->SetPosition({ CARD.x * 0.5f - 58.0f, CARD.y * 0.5f - 58.0f });
    ImageView* cross = ViewKit::Card(*buttonBack, "Icon", { 0.0f, 0.0f }, { 34.0f, 34.0f }, 0.0f, Color::White());
    cross->SetPicture(Picture::FromFile("icons/close.svg"));
    buttonBack->SetOnClick([this] { Close(); });
    SetBackButton(buttonBack);

    // Days 1 to 4 in a row, the fifth, the one that repeats, wide under them.
    auto* days = card->Add<View>("ListDailyBonus");
    days->SetSize({ CARD.x, CARD.y });
    days->SetTouchable(false);
    for (int i = 0; i < DailyBonusRule::CARD_COUNT; ++i) {
        const bool last = i == DailyBonusRule::CARD_COUNT - 1;
        auto* day = days->Add<DailyBonus>(m_localization, last ? LAST_DAY : DAY, "DailyBonus" + std::to_string(i));
        // Subtracting 1.5 centers the four cards: with a step of 142 they stand at -213, -71, 71
        // and 213.
        const float x = last ? 0.0f : (static_cast<float>(i) - 1.5f) * (DAY.x + DAY_GAP);
        day->SetPosition({ x, last ? LAST_DAY_Y : DAYS_Y });
        // A count of 0 is only a first look; Apply sets the real run.
        day->SetData(i, 0);
        listDailyBonus.push_back(day);
    }

    textTimer = ViewKit::Label(*card, "TextTimer", "", 34.0f, { 0.0f, -CARD.y * 0.5f + 150.0f }, { CARD.x - 80.0f, 110.0f },
        PopupStyle::TEXT);
    textTimer->Style().wrap = true;

    buttons = card->Add<View>("Buttons");
    buttons->SetPosition({ 0.0f, BUTTONS_Y });
    buttons->SetSize({ CARD.x, TAKE_SIZE.y });
    Button* take = PopupStyle::PillButton(*buttons, "ButtonGetReward", TAKE_SIZE, PopupStyle::YES);
    take->SetPosition({ -(TAKE_SIZE.x + 24.0f) * 0.5f, 0.0f });
    term(*take->Label(), "Ui_GetDailyBonus");
    take->SetOnClick([this] { OnGetReward(); });
    Button* twice = PopupStyle::PillButton(*buttons, "ButtonGetDouble", TAKE_SIZE, VIDEO);
    twice->SetPosition({ (TAKE_SIZE.x + 24.0f) * 0.5f, 0.0f });
    ImageView* video = ViewKit::Card(*twice, "Icon", { -TAKE_SIZE.x * 0.5f + 44.0f, 0.0f }, { 40.0f, 40.0f }, 0.0f, Color::White());
    video->SetPicture(Picture::FromFile("icons/video.svg"));
    twice->Label()->SetPosition({ 22.0f, 0.0f });
    twice->Label()->SetSize({ TAKE_SIZE.x - 84.0f, TAKE_SIZE.y - 16.0f });
    term(*twice->Label(), "Ui_GetDoubleDailyBonus");
    twice->SetOnClick([this] { OnGetDouble(); });

    if (m_hasData)
        Apply();
}

void PopupDailyBonus::Apply()
{
    // A countdown left from an earlier call would otherwise go on ticking after the buttons have
    // replaced it.
    coTimer.Stop();
    const DailyBonusRule::Check check = m_book.Check(GameClock::NowTime());
    if (check.CanTake()) {
        buttons->SetVisible(true);
        // While a bonus waits, taking it is the only way out, so the back button goes.
        SetBackEnabled(false);
        textTimer->SetVisible(false);
    } else {
        buttons->SetVisible(false);
        SetBackEnabled(true);
        textTimer->SetVisible(true);
        ShowTimer(check.remainSeconds);
        // At the end the state is read from the clock again instead of being assumed: if the bonus
        // is due the buttons appear, and if it is still early a new countdown starts with what
        // remains.
        coTimer.Start(
            GetScope(), check.remainSeconds, [this](std::int64_t remain) { ShowTimer(remain); }, [this] { Apply(); });
    }
    // Comes after the check, which may have reset the count the cards are drawn from.
    SetDailyBonus();
}

void PopupDailyBonus::SetDailyBonus()
{
    const int count = m_book.Count();
    for (std::size_t i = 0; i < listDailyBonus.size(); ++i)
        listDailyBonus[i]->SetData(static_cast<int>(i), count);
}

int PopupDailyBonus::CurrentReward() const
{
    // At most one card is current for a given count, so the first one found is the day's; from the
    // fifth day on that is the last card with 500.
    for (DailyBonus* day : listDailyBonus)
        if (day->IsCurrent())
            return day->GetReward();
    return 0;
}

void PopupDailyBonus::OnGetReward()
{
    // The buttons are null until OnOpen has built them and hidden while the countdown runs, so a
    // call at either time takes nothing.
    if (m_taking || !buttons || !buttons->IsVisible())
        return;
    Take(CurrentReward());
}

void PopupDailyBonus::OnGetDouble()
{
    if (m_taking || !buttons || !buttons->IsVisible())
        return;
    m_popups.ShowIndicator(true);
    // Held apart from `this`, because the video may end after this popup is gone and the indicator
    // must still be hidden.
    PopupController& popups = m_popups;
    // The indicator goes whatever became of this popup meanwhile; the reward only while it is open.
    auto rewarded = GetScope().Wrap([this] {
        // Checked again because things may have changed while the video ran. The reward is also
        // read only now: on the third day it is 2 * 300 = 600.
        if (!m_taking && buttons->IsVisible())
            Take(2 * CurrentReward());
    });
    m_videos.ShowRewardVideo([&popups, rewarded](bool watched) mutable {
        popups.ShowIndicator(false);
        if (watched)
            rewarded();
    });
}

void PopupDailyBonus::Take(int reward)
{
    m_taking = true;
    // Written before the reward popup is asked for, so from here on a check at the same moment
    // answers NotYet with 86400 seconds left.
    m_book.Take(GameClock::NowTime());
    // Wrapped in this popup's scope, as the reward popup may close after this one is gone.
    m_popups.ShowPopupGetReward(reward, GetScope().Wrap([this] { OnRewardClosed(); }));
}

void PopupDailyBonus::OnRewardClosed()
{
    m_taking = false;
    Apply();
    // Apply hides the back button if another bonus is already due, as when the reward popup stayed
    // open for a day. After a take the player may leave in either case.
    SetBackEnabled(true);
    // Last, so the opener's action runs when the cards and the countdown already show the new
    // state.
    if (actionGetReward)
        actionGetReward();
}

void PopupDailyBonus::ShowTimer(std::int64_t remain)
{
    textTimer->SetText(DailyBonusRule::CountdownText(m_localization.Term("Ui_NextDailyBonusTime"), remain));
}

void PopupDailyBonus::SetBackEnabled(bool enabled)
{
    buttonBack->SetInteractable(enabled);
    buttonBack->SetVisible(enabled);
}

}
