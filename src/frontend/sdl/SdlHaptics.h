#pragma once

#include "platform/Haptics.h"

#include <SDL.h>

namespace chainly {

// Rumble on the first haptic device or game controller that has it. Without one, every tap
// is a no-op; Open logs that once, and the taps are still counted.
class SdlHaptics final : public Haptics {
public:
    SdlHaptics() = default;
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    // True when a rumble device was found.
    bool Open();
    void Impact(HapticImpact strength) override;

    bool hasDevice() const { return m_haptic || m_controller; }
    int tapCount() const { return m_taps; }

    struct Pulse {
        float strength; // 0..1
        Uint32 milliseconds;
    };
    static Pulse PulseFor(HapticImpact strength);

private:
    SDL_Haptic* m_haptic { nullptr };
    SDL_GameController* m_controller { nullptr };
    bool m_subsystemStarted { false };
    int m_taps { 0 };
};

}
