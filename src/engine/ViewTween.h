#pragma once

#include "engine/Tween.h"

#include <functional>

namespace chainly {

// A tween of some property of a view: `capture` reads the start value when the delay has passed,
// `apply` writes the value for the eased progress. Both run only while the view is alive.
class ViewTween final : public Tween {
public:
    using Capture = std::function<void(View&)>;
    using ApplyFunction = std::function<void(View&, float)>;

    ViewTween(View& target, float duration, Capture capture, ApplyFunction apply);

protected:
    bool Startup() override;
    void Apply(float eased) override;

private:
    Capture m_capture;
    ApplyFunction m_apply;
};

}
