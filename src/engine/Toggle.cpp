/*
 * Keeps an on/off flag and the visibility of a checkmark child in step, for clicks and setters
 * alike.
 */
#include "engine/Toggle.h"

namespace chainly {

Toggle::Toggle(std::string name)
    : Button(std::move(name))
{
    SetSize({ 96.0f, 96.0f });
    SetCornerRadius(20.0f);
    m_checkmark = Add<ImageView>("Checkmark");
    m_checkmark->SetSize({ 60.0f, 60.0f });
    m_checkmark->SetCornerRadius(12.0f);
    m_checkmark->SetColor(Color::Hex(0x3fbf5f));
    // A touch on the checkmark then hits the toggle behind it.
    m_checkmark->SetTouchable(false);
    m_checkmark->SetVisible(false);
}

void Toggle::SetIsOn(bool on)
{
    if (on == m_isOn)
        return;
    SetIsOnWithoutNotify(on);
    if (onValueChanged)
        onValueChanged(m_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    m_isOn = on;
    m_checkmark->SetVisible(on);
}

void Toggle::ClickEvent(const TouchEvent& e)
{
    if (!IsInteractable())
        return;
    SetIsOn(!m_isOn);
    // Runs after the flip, so the base click already finds the new state.
    Button::ClickEvent(e);
}

}
