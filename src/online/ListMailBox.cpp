/*
 * Lays out a mail row and binds it to one mail at a time. SetData stores a copy of the mail with
 * its two callbacks, then writes the time either as the unlimited term or through CoTimer. The row
 * does not count down by itself: CoTimer has to be called with the seconds left, and at zero or
 * less it runs the expiry callback instead of drawing. The claim key runs the callback stored
 * last, so binding another mail redirects the key as well.
 */
#include "online/ListMailBox.h"

#include "data/NumberFormat.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "ui/Localization.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

#include <cmath>
#include <cstdio>

namespace chainly {

namespace {

    constexpr Color ROW { Color::Hex(0x2E3760) };
    constexpr float COIN { 58.0f };
    constexpr float REWARD_X { -ListMailBox::SIZE.x * 0.5f + 62.0f };
    constexpr Vec2 CLAIM { 150.0f, 76.0f };
    constexpr float CLAIM_X { ListMailBox::SIZE.x * 0.5f - CLAIM.x * 0.5f - 20.0f };
    // The texts between the reward and the claim key.
    constexpr float TEXT_LEFT { REWARD_X + 56.0f };
    // With a row 600 wide the texts start at -182 and end at 114, which is 16 short of the claim
    // key, so they are 296 wide.
    constexpr float TEXT_WIDTH { CLAIM_X - CLAIM.x * 0.5f - 16.0f - TEXT_LEFT };

}

ListMailBox::ListMailBox(Localization& localization)
    : View("ListMailBox")
    , m_localization(localization)
{
    SetSize(SIZE);
    ViewKit::Card(*this, "Background", { 0.0f, 0.0f }, { SIZE.x, SIZE.y - 12.0f }, 24.0f, ROW);

    imageReward = ViewKit::Card(*this, "ImageReward", { REWARD_X, 18.0f }, { COIN, COIN }, 0.0f, Color::White());
    imageReward->SetPicture(Picture::FromFile("icons/coin.svg"));
    textReward = ViewKit::Label(*this, "TextReward", "0", 26.0f, { REWARD_X, -32.0f }, { 104.0f, 34.0f }, PopupStyle::GOLD);

    // Labels are placed by their centre, so half the width is added to the left edge.
    const float textX = TEXT_LEFT + TEXT_WIDTH * 0.5f;
    textTitle = ViewKit::Label(*this, "TextTitle", "", 32.0f, { textX, 20.0f }, { TEXT_WIDTH, 44.0f }, PopupStyle::TEXT, true, HAlign::Left);
    textTimer = ViewKit::Label(*this, "TextTimer", "", 24.0f, { textX, -26.0f }, { TEXT_WIDTH, 32.0f }, PopupStyle::TEXT_DIM, false,
        HAlign::Left);

    buttonGetReward = PopupStyle::PillButton(*this, "ButtonGetReward", CLAIM, PopupStyle::YES);
    buttonGetReward->SetPosition({ CLAIM_X, 0.0f });
    m_terms.push_back(std::make_unique<TermLabel>(m_localization, *buttonGetReward->Label(), "Ui_GetMail"));
    buttonGetReward->SetOnClick([this] { GetReward(); });
}

ListMailBox::~ListMailBox() = default;

void ListMailBox::SetData(const MailBox& mailBox, std::function<void()> timeAction, std::function<void()> action)
{
    // The mail and both callbacks are stored before the time is drawn, because CoTimer may run the
    // expiry callback at once.
    m_mailBox = mailBox;
    m_endTimeAction = std::move(timeAction);
    m_getAction = std::move(action);
    textTitle->SetText(m_mailBox.title);
    // The fraction is cut off, not rounded: 99.9 counts as 99.
    textReward->SetText(NumberFormat::FormatN0(std::trunc(m_mailBox.rewardCount)));
    if (m_mailBox.isUnLimited)
        textTimer->SetText(m_localization.Term("RemainTime") + ": " + m_localization.Term("Unlimited"));
    else
        CoTimer(m_mailBox.time);
}

void ListMailBox::CoTimer(std::int64_t remainTime)
{
    // A tick that reaches an unlimited mail changes neither its text nor its stored time.
    if (m_mailBox.isUnLimited)
        return;
    m_mailBox.time = remainTime;
    // The timer text keeps its last value here. The callback runs on each call with no time left,
    // not just the first, so it has to bear being repeated; the row does nothing more after it.
    if (remainTime <= 0) {
        if (m_endTimeAction)
            m_endTimeAction();
        return;
    }
    textTimer->SetText(TimeText(m_localization.Term("RemainTime"), remainTime));
}

void ListMailBox::GetReward()
{
    if (m_getAction)
        m_getAction();
}

std::string ListMailBox::TimeText(const std::string& remainTerm, std::int64_t seconds)
{
    // For 90061 seconds m is 1501, which makes 1 day, 25 - 24 = 1 hour and 1 minute, with 1 second
    // over: "1D 01:01:01".
    const std::int64_t m = seconds / 60;
    const std::int64_t days = m / 1440;
    const std::int64_t hours = m / 60 - days * 24;
    const std::int64_t minutes = m % 60;
    const std::int64_t secs = seconds % 60;
    char buffer[64];
    // 1440 minutes are one day, so 86399 seconds still read "23:59:59" and 86400 read "1D
    // 00:00:00".
    if (m >= 1440)
        std::snprintf(buffer, sizeof buffer, "%lldD %02lld:%02lld:%02lld", static_cast<long long>(days), static_cast<long long>(hours),
            static_cast<long long>(minutes), static_cast<long long>(secs));
    else
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes),
            static_cast<long long>(secs));
    return remainTerm + ": " + buffer;
}

}
