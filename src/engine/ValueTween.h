#pragma once

#include "engine/Tween.h"

#include <functional>

namespace chainly {

// Animates a plain number from `from` to `to` and hands each value to a setter (a score counting up).
// Give it a target view with SetTarget when the setter writes into a view, so it dies with the view.
class ValueTween final : public Tween {
public:
    ValueTween(float from, float to, float duration, std::function<void(float)> setter);

    float Value() const { return m_value; }

protected:
    void Apply(float eased) override;

private:
    float m_from { 0.0f };
    float m_to { 0.0f };
    float m_value { 0.0f };
    std::function<void(float)> m_setter;
};

}
