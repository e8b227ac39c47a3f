/*
 * Blends between two fixed ends and stores the result before calling the setter, so Value() is
 * already current inside it.
 */
#include "engine/ValueTween.h"

namespace chainly {

ValueTween::ValueTween(float from, float to, float duration, std::function<void(float)> setter)
    : Tween(duration)
    , m_from(from)
    , m_to(to)
    , m_value(from)
    , m_setter(std::move(setter))
{
}

void ValueTween::Apply(float eased)
{
    m_value = m_from + (m_to - m_from) * eased;
    if (m_setter)
        m_setter(m_value);
}

}
