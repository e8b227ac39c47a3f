/*
 * Plays short rumbles for taps through SDL. Open tries the haptic devices first and turns to game
 * controllers only when none of those rumbles, so at most one of the two handles is held. Impact
 * turns a strength into a pulse and plays it on that handle, and the destructor releases what Open
 * acquired.
 */
#include "frontend/sdl/SdlHaptics.h"

#include "platform/Log.h"

#include <cmath>

namespace chainly {

namespace {

constexpr Uint32 SUBSYSTEMS = SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER;

}

SdlHaptics::~SdlHaptics()
{
    // Devices are closed before the subsystems they belong to; m_subsystemStarted pairs the quit
    // with one successful init.
    if (m_haptic)
        SDL_HapticClose(m_haptic);
    if (m_controller)
        SDL_GameControllerClose(m_controller);
    if (m_subsystemStarted)
        SDL_QuitSubSystem(SUBSYSTEMS);
}

SdlHaptics::Pulse SdlHaptics::PulseFor(HapticImpact strength)
{
    switch (strength) {
    case HapticImpact::Light:
        return { 0.25f, 20 };
    case HapticImpact::Medium:
        return { 0.5f, 35 };
    case HapticImpact::Heavy:
        break;
    }
    return { 0.8f, 50 };
}

bool SdlHaptics::Open()
{
    if (hasDevice())
        return true;
    // A call that found no device leaves the subsystems running, so a later call only searches
    // again.
    if (!m_subsystemStarted) {
        if (SDL_InitSubSystem(SUBSYSTEMS) != 0) {
            Log::Info(std::string("No haptics: ") + SDL_GetError() + "; taps are skipped");
            return false;
        }
        m_subsystemStarted = true;
    }
    for (int i = 0; i < SDL_NumHaptics() && !m_haptic; ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (haptic && SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
            m_haptic = haptic;
        else if (haptic)
            SDL_HapticClose(haptic);
    }
    for (int i = 0; i < SDL_NumJoysticks() && !m_haptic && !m_controller; ++i) {
        if (!SDL_IsGameController(i))
            continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (pad && SDL_GameControllerHasRumble(pad))
            m_controller = pad;
        else if (pad)
            SDL_GameControllerClose(pad);
    }
    if (!hasDevice())
        Log::Info("No haptic device; taps are skipped");
    return hasDevice();
}

void SdlHaptics::Impact(HapticImpact strength)
{
    ++m_taps;
    const Pulse pulse = PulseFor(strength);
    if (m_haptic) {
        SDL_HapticRumblePlay(m_haptic, pulse.strength, pulse.milliseconds);
    } else if (m_controller) {
        // Scales 0..1 to SDL's 16-bit motor range: 0.8 becomes 52428, sent to both motors.
        const auto level = static_cast<Uint16>(std::lround(pulse.strength * 0xFFFF));
        SDL_GameControllerRumble(m_controller, level, level, pulse.milliseconds);
    }
}

}
