/*
 * Covers the daily bonus from its rule to its storage. The rule tests pass the current time in as
 * an argument and need no clock. The countdown tests feed frame times by hand or let a headless
 * driver run the loop on demand. The last test takes a bonus through the book, reloads the stores
 * and checks that the run goes on, then lets it lapse.
 */
#include "rewards/DailyBonusBook.h"
#include "rewards/DailyBonusRule.h"
#include "rewards/SecondCountdown.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scope.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "support/LocalPlayerRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

using Rule = DailyBonusRule;

// T is the moment the next bonus opens, and the window is closed at both ends: T and T + 86400
// both count as available. The remaining seconds are above zero only while waiting, and they are
// not capped at a day when the clock goes back.
TEST(DailyBonusRule, StateAroundTheBonusTime)
{
    constexpr std::int64_t T = 1'000'000;
    const struct {
        const char* name;
        std::int64_t now;
        Rule::State state;
        std::int64_t remain;
    } cases[] = {
        { "a second early", T - 1, Rule::State::NotYet, 1 },
        { "the clock moved back a day", T - 86400, Rule::State::NotYet, 86400 },
        { "at T", T, Rule::State::Available, 0 },
        { "the last second of the window", T + 86400, Rule::State::Available, 0 },
        { "one second past the window", T + 86401, Rule::State::Broken, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rule::Check check = Rule::Evaluate(T, 3, c.now);
        EXPECT_EQ(check.state, c.state);
        EXPECT_EQ(check.remainSeconds, c.remain);
        // A broken run can still be taken; it just starts over. With a count of 3 and a time above
        // zero, both reset flags follow the Broken state.
        EXPECT_EQ(check.CanTake(), c.state != Rule::State::NotYet);
        EXPECT_EQ(check.resetCount, c.state == Rule::State::Broken);
        EXPECT_EQ(check.resetTime, c.state == Rule::State::Broken);
    }
}

TEST(DailyBonusRule, ABrokenRunResetsOnlyWhatIsAboveZero)
{
    // A fresh player (T = 0) is far past any window: nothing to reset, a bonus waits.
    const Rule::Check fresh = Rule::Evaluate(0, 0, 500'000'000);
    EXPECT_EQ(fresh.state, Rule::State::Broken);
    EXPECT_FALSE(fresh.resetCount);
    EXPECT_FALSE(fresh.resetTime);
    EXPECT_TRUE(fresh.CanTake());
}

// The count of bonuses already taken is also the zero-based index of the next card. It stops at
// the last card, so a count of 7 gives index 4: four cards taken and the fifth current again.
TEST(DailyBonusRule, CardsForARun)
{
    using C = Rule::Card;
    const struct {
        int count;
        std::vector<C> cards;
        int current;
    } cases[] = {
        { 0, { C::Current, C::Later, C::Later, C::Later, C::Later }, 0 },
        { 2, { C::Taken, C::Taken, C::Current, C::Later, C::Later }, 2 },
        { 4, { C::Taken, C::Taken, C::Taken, C::Taken, C::Current }, 4 },
        { 7, { C::Taken, C::Taken, C::Taken, C::Taken, C::Current }, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<C> cards;
        // Building the list from CARD_COUNT means a change in the number of cards fails the
        // comparison too.
        for (int i = 0; i < Rule::CARD_COUNT; ++i)
            cards.push_back(Rule::CardOf(i, c.count));
        EXPECT_EQ(cards, c.cards);
        EXPECT_EQ(Rule::CurrentIndex(c.count), c.current);
    }
    EXPECT_EQ(Rule::RewardOf(0), 100);
    EXPECT_EQ(Rule::RewardOf(4), 500);
}

// The day part appears from 86400 seconds on: 86399 is still 23:59:59. Negative time is shown as
// zero.
TEST(DailyBonusRule, CountdownTexts)
{
    const struct {
        std::int64_t remain;
        const char* text;
    } cases[] = {
        { 86400, "Next \n 1D 00:00:00" },
        { 3661, "Next \n 01:01:01" },
        { 86399, "Next \n 23:59:59" },
        { 2 * 86400 + 3600 + 5, "Next \n 2D 01:00:05" },
        { 0, "Next \n 00:00:00" },
        { -5, "Next \n 00:00:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rule::CountdownText("Next", c.remain), c.text) << c.remain;
}

TEST(SecondCountdown, DropsWhatAFrameBringsBeyondAFullSecond)
{
    SecondCountdown countdown;
    countdown.Reset(10);
    // 0.7 + 0.7 crosses a second: one tick, and the 0.4 over it is lost.
    EXPECT_FALSE(countdown.Advance(0.7f));
    EXPECT_TRUE(countdown.Advance(0.7f));
    EXPECT_EQ(countdown.Remain(), 9);
    // If the 0.4 had been carried over, 0.4 + 0.7 would reach 1.1 and tick here.
    EXPECT_FALSE(countdown.Advance(0.7f));
    // A long frame takes one second off, never more.
    EXPECT_TRUE(countdown.Advance(5.0f));
    EXPECT_EQ(countdown.Remain(), 8);
}

TEST(SecondCountdown, ALabelThatCountsDownRedrawsOnceASecondNotEveryFrame)
{
    Stage stage;
    HeadlessDriver driver(stage);
    Scope scope(stage);
    auto* label = stage.Root().Add<TextView>("TextRemain", "10");
    // Run before the countdown starts, so the first drawing of the stage is not among the draws
    // counted below.
    driver.OnDemand(1.0);
    SecondCountdown countdown;
    bool ended = false;
    countdown.Start(scope, 10, [&](std::int64_t remain) { label->SetText(std::to_string(remain)); }, [&] { ended = true; });

    const auto count = driver.OnDemand(5.0);
    EXPECT_EQ(label->Text(), "5");
    // One draw for each text change, from 9 down to 5.
    EXPECT_EQ(count.drawn, 5);
    EXPECT_LE(count.frames, 2 * 5 + 1) << "a wake near each second, not sixty";

    // Five seconds are left. The extra half second gives room for ticks that come late, since time
    // beyond a full second is dropped at each one.
    driver.OnDemand(5.5);
    EXPECT_TRUE(ended);
    EXPECT_EQ(label->Text(), "0");
    EXPECT_FALSE(stage.SecondsToNextFrame().has_value()) << "an ended countdown lets the loop sleep";
}

TEST(DailyBonusBook, ARunOverTheRecordSurvivesARestart)
{
    test::LocalPlayerRecord record;
    record.LoadReturningPlayer();
    DailyBonusBook book(record.data);
    const std::int64_t t = 400'000'000;

    ASSERT_TRUE(book.Check(t).CanTake());
    book.Take(t);
    EXPECT_EQ(record.data.DailyBonusTime(), t + 86400);
    EXPECT_EQ(book.Count(), 1);
    EXPECT_FALSE(book.Check(t + 3600).CanTake());

    // An hour into the next window the run goes on (day 2)...
    EXPECT_EQ(book.Check(t + 86400 + 3600).state, Rule::State::Available);
    EXPECT_EQ(Rule::CurrentIndex(book.Count()), 1);

    // ...and the record read again from the files says the same.
    for (CustomStore* store : { &record.customPrefs, &record.numberPrefs, &record.puzzlePrefs }) {
        // Without the unload, the values still in memory would satisfy the checks and prove
        // nothing about the files.
        store->Unload();
        store->Init();
    }
    EXPECT_EQ(record.data.DailyBonusTime(), t + 86400);
    EXPECT_EQ(record.data.DailyBonusCount(), 1);

    // Two days and a second after the take the run starts again at day 1.
    EXPECT_EQ(book.Check(t + 2 * 86400 + 1).state, Rule::State::Broken);
    // Check is not a plain query: when it finds a broken run it writes the zeroed count and time
    // back to the record.
    EXPECT_EQ(record.data.DailyBonusCount(), 0);
    EXPECT_EQ(record.data.DailyBonusTime(), 0);
}

}
