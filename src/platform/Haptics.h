#pragma once

#include "platform/Seam.h"

#include <vector>

namespace chainly {

enum class HapticImpact { Light, Medium, Heavy };

// Short haptic taps with named strengths.
class Haptics : public Seam<Haptics> {
public:
    virtual ~Haptics() = default;
    virtual void Impact(HapticImpact strength) = 0;
};

// Test double: keeps the taps in order.
class RecordingHaptics final : public Haptics {
public:
    void Impact(HapticImpact strength) override { impacts.push_back(strength); }
    std::vector<HapticImpact> impacts;
};

}
