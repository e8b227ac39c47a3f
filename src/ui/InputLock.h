#pragma once

namespace chainly {

class View;

// A hidden full-canvas view that swallows every press while shown: what holds input during a scene
// switch or a popup's animation.
class InputLock {
public:
    static View* Add(View& parent);
};

}
