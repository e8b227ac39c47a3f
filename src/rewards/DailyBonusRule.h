#pragma once

#include <cstdint>
#include <string>

namespace chainly {

// When the daily bonus can be taken and what each day card gives, from the stored time T
// (DailyBonusTime, the moment the next bonus may be taken) and count (DailyBonusCount, the run so far).
// Pure: the caller writes the resets a check asks for.
class DailyBonusRule {
public:
    static constexpr std::int64_t PERIOD { 86400 };
    static constexpr int CARD_COUNT { 5 };
    static constexpr int REWARD_STEP { 100 };

    enum class State {
        Broken,    // the window was missed: the run starts again, a bonus waits
        NotYet,    // the next bonus comes in remainSeconds
        Available, // the run goes on
    };
    struct Check {
        State state { State::Available };
        std::int64_t remainSeconds { 0 };
        // Broken runs reset what is above 0 (and only that, so nothing is written needlessly).
        bool resetCount { false };
        bool resetTime { false };

        bool CanTake() const { return state != State::NotYet; }
    };
    static Check Evaluate(std::int64_t dailyBonusTime, int dailyBonusCount, std::int64_t now);

    enum class Card {
        Taken,   // tick shown
        Current, // the one to take now: reward and frame shown
        Later,   // left as the view shows it
    };
    // From the fifth day on the last card is offered every day.
    static Card CardOf(int index, int dailyBonusCount);
    static int RewardOf(int index) { return (index + 1) * REWARD_STEP; }
    // The first current card in card order, or -1.
    static int CurrentIndex(int dailyBonusCount);

    // "{L} \n {D}D {HH}:{MM}:{SS}" from a day on, "{L} \n {HH}:{MM}:{SS}" below; negative counts as 0.
    static std::string CountdownText(const std::string& label, std::int64_t remainSeconds);
};

}
