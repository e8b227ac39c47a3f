#pragma once

#include "engine/CallHandle.h"
#include "engine/Component.h"

namespace chainly {

class FrameClock;

// Destroys its particle system once nothing is left of it: while enabled it asks every half second,
// the first time half a second after enabling, whether the system or any system under it is alive.
// On a view that is no particle system nothing is alive, so it goes at the first check.
class AutoDestroyParticle final : public Component {
public:
    static constexpr double CHECK_SECONDS { 0.5 };

    explicit AutoDestroyParticle(FrameClock& clock, std::string name = "AutoDestroyParticle");
    ~AutoDestroyParticle() override;

    // Adds one to `system` and enables it.
    static AutoDestroyParticle& AddTo(View& system, FrameClock& clock);

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_check.IsPending(); }

private:
    void Check();

    FrameClock& m_clock;
    CallHandle m_check;
};

}
