#pragma once

#include "engine/Button.h"

#include <functional>

namespace chainly {

// An on/off switch: a button whose click flips `isOn` and shows or hides its checkmark.
class Toggle : public Button {
public:
    explicit Toggle(std::string name = {});

    bool IsOn() const { return m_isOn; }
    // Changes the state and reports it through onValueChanged when it changed.
    void SetIsOn(bool on);
    // Changes the state without reporting it (a screen showing the stored setting).
    void SetIsOnWithoutNotify(bool on);

    // The child image named "Checkmark", visible while on.
    ImageView* Checkmark() const { return m_checkmark; }

    std::function<void(bool)> onValueChanged;

    void ClickEvent(const TouchEvent& e) override;

private:
    bool m_isOn { false };
    ImageView* m_checkmark { nullptr };
};

}
