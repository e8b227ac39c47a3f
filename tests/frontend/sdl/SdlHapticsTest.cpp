/*
 * Without a rumble device the two taps still raise tapCount to 2, and the log says that taps are
 * skipped; an attached device skips the test.
 */
#ifdef CHAINLY_HAS_SDL

#include "frontend/sdl/SdlHaptics.h"

#include "platform/Log.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(SdlHaptics, WithoutADeviceTapsAreCountedNoOps)
{
    MemoryLog log;
    ScopedSeam<Log> logSeam { log };
    SdlHaptics haptics;
    if (haptics.Open())
        GTEST_SKIP() << "a rumble device is attached";
    EXPECT_TRUE(log.Contains("taps are skipped"));
    haptics.Impact(HapticImpact::Light);
    haptics.Impact(HapticImpact::Medium);
    EXPECT_EQ(haptics.tapCount(), 2);
}

}

#endif
