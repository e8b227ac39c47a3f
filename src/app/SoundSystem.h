#pragma once

#include "app/SoundBank.h"
#include "engine/CallHandle.h"

namespace chainly {

class SoundSettings;
class Stage;

// Brings the sound managers up on a stage: renders and loads the clips (off the frame thread), points both managers
// at the player's settings, starts the main music loop and advances their timers once a frame,
// in real time so a paused game clock never holds a guard or a fade.
class SoundSystem {
public:
    SoundSystem() = default;
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // The Audio and Haptics seams should be installed first; without them the game is silent.
    // Returns at once: the clips render in the background and load on the frames that follow.
    void Start(Stage& stage, const SoundSettings& settings);
    // Waits until every clip is loaded (for runs that need all the sounds from their first frame).
    void WaitUntilLoaded();

    const SoundBank& bank() const { return m_bank; }

private:
    SoundBank m_bank;
    CallHandle m_hook;
};

}
