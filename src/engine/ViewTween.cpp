/*
 * Animates a view through two callbacks, one reading the start value and one writing each eased
 * step; a view that has gone stops it.
 */
#include "engine/ViewTween.h"

#include "engine/View.h"

namespace chainly {

ViewTween::ViewTween(View& target, float duration, Capture capture, ApplyFunction apply)
    : Tween(duration)
    , m_capture(std::move(capture))
    , m_apply(std::move(apply))
{
    SetTarget(target);
}

bool ViewTween::Startup()
{
    View* v = Target();
    if (!v)
        return false;
    // The capture may be empty.
    if (m_capture)
        m_capture(*v);
    return true;
}

void ViewTween::Apply(float eased)
{
    View* v = Target();
    if (!v) {
        Abandon();
        return;
    }
    m_apply(*v, eased);
}

}
