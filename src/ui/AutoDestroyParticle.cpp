/*
 * Polls a particle system on a repeating timer and destroys the view at the first check that finds
 * nothing alive. The handle m_check is the whole state: SetEnabled starts or cancels it, and
 * IsEnabled reads whether it is pending.
 */
#include "ui/AutoDestroyParticle.h"

#include "engine/FrameClock.h"
#include "engine/ParticleSystem.h"

namespace chainly {

AutoDestroyParticle::AutoDestroyParticle(FrameClock& clock, std::string name)
    : Component(std::move(name))
    , m_clock(clock)
{
}

AutoDestroyParticle::~AutoDestroyParticle()
{
    m_check.Cancel();
}

AutoDestroyParticle& AutoDestroyParticle::AddTo(View& system, FrameClock& clock)
{
    auto* component = system.Add<AutoDestroyParticle>(clock);
    component->SetEnabled(true);
    return *component;
}

void AutoDestroyParticle::SetEnabled(bool enabled)
{
    // Enabling while enabled keeps the running timer, so the wait for the next check does not
    // start over.
    if (enabled == IsEnabled())
        return;
    if (!enabled) {
        m_check.Cancel();
        return;
    }
    // The repeating call has no owner of its own, so it checks this component is still there first.
    m_check = m_clock.CallRepeating(CHECK_SECONDS, [self = WeakRef()] {
        if (auto* component = self.As<AutoDestroyParticle>())
            component->Check();
    });
}

void AutoDestroyParticle::Check()
{
    auto* system = dynamic_cast<ParticleSystem*>(Object());
    if (system && system->IsAlive(true))
        return;
    // Ended before the destroy, so no later check falls due on a view already told to go.
    m_check.Cancel();
    if (View* object = Object())
        object->Destroy();
}

}
