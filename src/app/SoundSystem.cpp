#include "app/SoundSystem.h"

#include "app/BgmManager.h"
#include "app/FxManager.h"
#include "engine/Stage.h"

namespace chainly {

SoundSystem::~SoundSystem()
{
    m_hook.Cancel();
    // The managers outlive this; they must not keep pointers into the bank or the settings.
    auto& fx = m_fx;
    fx.StopAll();
    fx.linkBlockSound.clear();
    for (auto* field : { &fx.mergeBlockSound, &fx.mergeBestSound, &fx.clickButton, &fx.freeCoin, &fx.outCoin,
             &fx.coinDummy, &fx.selectingSound, &fx.noPlace })
        *field = nullptr;
    fx.SetSettings(nullptr);
    auto& bgm = m_bgm;
    bgm.Reset();
    bgm.SetSettings(nullptr);
}

void SoundSystem::WaitUntilLoaded() { m_bank.FinishLoading(m_bgm); }

void SoundSystem::Start(Stage& stage, const SoundSettings& settings)
{
    auto& fx = m_fx;
    auto& bgm = m_bgm;
    m_bank.StartLoading(fx, bgm);
    fx.SetSettings(&settings);
    bgm.SetSettings(&settings);
    // Nothing else in the game asks for music, so the calm loop starts with the sound; with
    // music off it waits for the setting. Screens may switch to m_bgm2 with PlayBgm.
    bgm.PlayBgm(bgm.m_bgm1);

    m_hook.Cancel();
    FrameClock& clock = stage.Clock();
    m_hook = stage.AddFrameHook(FramePhase::AfterClock, [this, &clock, &stage] {
        if (!m_bank.IsLoaded())
            m_bank.LoadReady(m_bgm);
        const double dt = clock.RealDeltaTime();
        m_fx.Update(dt);
        m_bgm.Update(dt);
        // Loading and fading move on their own; the picture does not, so these frames draw nothing.
        if (!m_bank.IsLoaded() || m_bgm.IsFading())
            stage.RequestFrameWithin(1.0 / 60.0);
    });
}

}
