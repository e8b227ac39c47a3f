/*
 * Works out the daily bonus from plain numbers, with no clock or storage of its own.
 */
#include "rewards/DailyBonusRule.h"

namespace chainly {

namespace {

    std::string TwoDigits(std::int64_t value)
    {
        std::string text = std::to_string(value);
        return text.size() < 2 ? "0" + text : text;
    }

}

DailyBonusRule::Check DailyBonusRule::Evaluate(std::int64_t dailyBonusTime, int dailyBonusCount, std::int64_t now)
{
    // With T = 100000, now = 186400 is exactly one period late and still goes on, 186401 is
    // broken, and 99990 waits 10 seconds. A stored time of 0 also comes out as broken under a real
    // clock, so a new player can take at once.
    const std::int64_t since = now - dailyBonusTime;
    Check check;
    if (since > PERIOD) {
        check.state = State::Broken;
        check.resetCount = dailyBonusCount > 0;
        check.resetTime = dailyBonusTime > 0;
    } else if (since < 0) {
        check.state = State::NotYet;
        check.remainSeconds = -since;
    }
    return check;
}

DailyBonusRule::Card DailyBonusRule::CardOf(int index, int dailyBonusCount)
{
    // Must come before the Taken test: for a count of 7, index 4 would otherwise count as taken
    // and no card would be left to take.
    if (index == CARD_COUNT - 1 && dailyBonusCount >= CARD_COUNT - 1)
        return Card::Current;
    if (index < dailyBonusCount)
        return Card::Taken;
    if (index == dailyBonusCount)
        return Card::Current;
    return Card::Later;
}

int DailyBonusRule::CurrentIndex(int dailyBonusCount)
{
    for (int i = 0; i < CARD_COUNT; ++i)
        if (CardOf(i, dailyBonusCount) == Card::Current)
            return i;
    return -1;
}

std::string DailyBonusRule::CountdownText(const std::string& label, std::int64_t remainSeconds)
{
    const std::int64_t r = remainSeconds > 0 ? remainSeconds : 0;
    const std::int64_t m = r / 60;
    const std::int64_t days = m / 1440;
    // For 90061 seconds m is 1501, so days is 1, hours is 25 - 24 = 1, and the text ends in "1D
    // 01:01:01".
    const std::int64_t hours = m / 60 - 24 * days;
    const std::string clock = TwoDigits(hours) + ":" + TwoDigits(m % 60) + ":" + TwoDigits(r % 60);
    if (m >= 1440)
        return label + " \n " + std::to_string(days) + "D " + clock;
    return label + " \n " + clock;
}

}
