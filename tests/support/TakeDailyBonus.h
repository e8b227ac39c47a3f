#pragma once

#include "engine/HeadlessDriver.h"

#include <gtest/gtest.h>

namespace chainly::test {

// A first start of the day offers the bonus over everything else: take it (Take, OK, back).
inline void TakeDailyBonus(HeadlessDriver& driver)
{
    driver.Seconds(0.5);
    ASSERT_TRUE(driver.TapView("ButtonGetReward"));
    driver.Seconds(0.5);
    ASSERT_TRUE(driver.TapView("Popups/PopupGetReward/Panel/ButtonOk"));
    driver.Seconds(0.5);
    driver.Back();
    driver.Seconds(0.5);
}

}
