/*
 * Joins the pure rule to the stored time and count: Evaluate decides, and only this class writes
 * its answer back.
 */
#include "rewards/DailyBonusBook.h"

#include "data/GameData.h"

#include <algorithm>

namespace chainly {

DailyBonusRule::Check DailyBonusBook::Check(std::int64_t now)
{
    DailyBonusRule::Check check = DailyBonusRule::Evaluate(m_data.DailyBonusTime(), Count(), now);
    if (check.resetCount)
        m_data.SetDailyBonusCount(0);
    if (check.resetTime)
        m_data.SetDailyBonusTime(0);
    return check;
}

int DailyBonusBook::Count() const
{
    return std::max(m_data.DailyBonusCount(), 0);
}

void DailyBonusBook::Take(std::int64_t now)
{
    m_data.SetDailyBonusTime(now + DailyBonusRule::PERIOD);
    // Counts on from the cleaned value, so a stored -3 becomes 1.
    m_data.SetDailyBonusCount(Count() + 1);
}

}
