#pragma once

#include "engine/Vec2.h"

namespace chainly {

// A mouse wheel turn as a view receives it: where the pointer is (canvas coordinates) and how far the
// wheel turned, in notches (fractions from precise wheels and touchpads). Positive y turns away from the
// user, which shows what lies above.
struct WheelEvent {
    Vec2 position;
    Vec2 notches;
};

}
