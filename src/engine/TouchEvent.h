#pragma once

#include "engine/Vec2.h"

namespace chainly {

class View;

// One pointer event as a view receives it. Positions are canvas coordinates (origin top-left, y down);
// View::CanvasToLocal turns them into the receiver's local layout units.
struct TouchEvent {
    Vec2 position;
    Vec2 pressPosition;
    // Movement since the previous event of this press, canvas units.
    Vec2 delta;
    // The view the press went to (may differ from the receiver for enter and exit).
    View* pressTarget { nullptr };
    bool dragging { false };
};

}
