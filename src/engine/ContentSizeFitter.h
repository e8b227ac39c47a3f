#pragma once

#include "engine/Component.h"

namespace chainly {

class TextMetrics;

// Sizes its object's height to its content while enabled: the preferred height of its vertical layout
// group (which it then arranges), or else the tallest child.
class ContentSizeFitter : public Component {
public:
    ContentSizeFitter();

    bool enabled { true };

    // Applies the fit when enabled and returns the object's height.
    float Fit(const TextMetrics& metrics);
};

}
