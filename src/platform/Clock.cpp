/*
 * Reads the system clocks through std::chrono: wall time cut to whole seconds, steady time kept
 * with its fraction.
 */
#include "platform/Clock.h"

#include <chrono>

namespace chainly {

std::int64_t SystemClock::UnixSeconds() const
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::SteadySeconds() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}
