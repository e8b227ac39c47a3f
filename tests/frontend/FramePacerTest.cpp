/*
 * Checks how long a frame must wait so that frames start no closer together than one display
 * refresh.
 */
#include "frontend/sdl/FramePacer.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(FramePacer, AFrameSoonerThanARefreshWaitsForTheRest)
{
    struct Case {
        const char* name;
        double hz;
        double sincePreviousStart;
        double wait;
    };
    // At 60 Hz a refresh is about 16.7 ms, so a frame 2 ms after the last waits 14.7 ms. At 120 Hz
    // it is 8.3 ms, so 9 ms needs no wait.
    const Case cases[] = {
        { "a present that did not wait, 60 Hz", 60.0, 0.002, 1.0 / 60.0 - 0.002 },
        { "a present that waited for the display", 60.0, 1.0 / 60.0, 0.0 },
        { "a slow frame", 60.0, 0.05, 0.0 },
        { "a 120 Hz display gets its 120 frames", 120.0, 0.002, 1.0 / 120.0 - 0.002 },
        { "a 120 Hz frame that took its refresh", 120.0, 0.009, 0.0 },
        { "an unknown rate counts as 60 Hz", 0.0, 0.002, 1.0 / 60.0 - 0.002 },
        { "the first frame", 60.0, -1.0, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        pacer.SetRefreshRate(c.hz);
        EXPECT_NEAR(pacer.WaitBeforeFrame(c.sincePreviousStart), c.wait, 1e-12);
    }
}

}
