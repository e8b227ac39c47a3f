#pragma once

#include "engine/CallHandle.h"
#include "engine/Component.h"

namespace chainly {

class FrameClock;

// Destroys its view a random while after it starts: a short-lived effect that clears itself away.
class AutoDestroy final : public Component {
public:
    explicit AutoDestroy(FrameClock& clock, float minSeconds = 0.0f, float maxSeconds = 1.0f, std::string name = "AutoDestroy");
    ~AutoDestroy() override;

    // Adds one to `object` and starts it.
    static AutoDestroy& AddTo(View& object, FrameClock& clock, float minSeconds, float maxSeconds);

    // Draws destroyTime uniformly from [minTime, maxTime], both ends included, from the Random seam,
    // and destroys the view that many seconds (game time) from now. Starting again starts over.
    void Start();

    float minTime { 0.0f };
    float maxTime { 1.0f };
    float destroyTime { 0.0f };

private:
    FrameClock& m_clock;
    CallHandle m_destroy;
};

}
