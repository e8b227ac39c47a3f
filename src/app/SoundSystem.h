#pragma once

#include "app/SoundBank.h"
#include "engine/CallHandle.h"

namespace chainly {

class BgmManager;
class FxManager;
class SoundSettings;
class Stage;

// Brings the sound managers up on a stage: renders and loads the clips (off the frame thread), points both managers
// at the player's settings, starts the main music loop and advances their timers once a frame,
// in real time so a paused game clock never holds a guard or a fade.
class SoundSystem {
public:
    // Drives the two managers, which must outlive it.
    SoundSystem(FxManager& fx, BgmManager& bgm)
        : m_fx(fx)
        , m_bgm(bgm)
    {
    }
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
    FxManager& m_fx;
    BgmManager& m_bgm;
    SoundBank m_bank;
    CallHandle m_hook;
};

}
