/*
 * Gives a new component no size and hides it from the start.
 */
#include "engine/Component.h"

namespace chainly {

Component::Component(std::string name)
    : View(std::move(name))
{
    SetSize({ 0.0f, 0.0f });
    SetVisible(false);
}

}
