/*
 * Turns one random draw into a single game-time timer that destroys the view. AddTo attaches the
 * component and calls Start; a later Start draws again and replaces the timer, and the destructor
 * cancels it.
 */
#include "ui/AutoDestroy.h"

#include "engine/FrameClock.h"
#include "platform/Random.h"

namespace chainly {

namespace {

    // Range's top is exclusive; one step more makes both ends of the interval reachable.
    constexpr int STEPS { 1 << 24 };

}

AutoDestroy::AutoDestroy(FrameClock& clock, float minSeconds, float maxSeconds, std::string name)
    : Component(std::move(name))
    , minTime(minSeconds)
    , maxTime(maxSeconds)
    , m_clock(clock)
{
}

AutoDestroy::~AutoDestroy()
{
    m_destroy.Cancel();
}

AutoDestroy& AutoDestroy::AddTo(View& object, FrameClock& clock, float minSeconds, float maxSeconds)
{
    auto* component = object.Add<AutoDestroy>(clock, minSeconds, maxSeconds);
    component->Start();
    return *component;
}

void AutoDestroy::Start()
{
    // The draw runs from 0 to 2^24, so t covers 0 to 1: between 1 and 3 seconds, a draw of 2^23
    // gives t = 0.5 and a wait of 2 seconds.
    float t = static_cast<float>(Random::Get().Range(0, STEPS + 1)) / static_cast<float>(STEPS);
    destroyTime = minTime + (maxTime - minTime) * t;
    m_destroy.Cancel();
    m_destroy = m_clock.CallLater(destroyTime, [this] {
        if (View* object = Object())
            object->Destroy();
    }, TimeKind::Game, WeakRef());
}

}
