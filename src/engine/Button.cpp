/*
 * Tracks a press through pointer events and picks the image tint from it. m_pressed lasts from
 * pointer down to pointer up, while m_held also drops when the pointer leaves. Paint reads only
 * m_held and m_interactable, and a click goes on to ImageView while the button is interactable.
 */
#include "engine/Button.h"

#include "engine/TextView.h"

namespace chainly {

Button::Button(std::string name)
    : ImageView(std::move(name))
{
    SetCornerRadius(24.0f);
    SetSize({ 240.0f, 96.0f });
}

void Button::SetOnClick(std::function<void()> action)
{
    // An empty function wrapped in the lambda would make onClick look set, then throw when called.
    if (!action) {
        onClick = nullptr;
        return;
    }
    onClick = [action = std::move(action)](const TouchEvent&) { action(); };
}

TextView* Button::Label()
{
    if (!m_label) {
        m_label = Add<TextView>("Label");
        m_label->SetSize(Size());
        m_label->Style().shrinkToFit = true;
    }
    return m_label;
}

void Button::PointerDownEvent(const TouchEvent& e)
{
    m_pressed = true;
    Assign(m_held, true);
    ImageView::PointerDownEvent(e);
}

void Button::PointerUpEvent(const TouchEvent& e)
{
    m_pressed = false;
    Assign(m_held, false);
    ImageView::PointerUpEvent(e);
}

void Button::PointerEnterEvent(const TouchEvent& e)
{
    // Sliding back in while still pressed restores the held look, because exit clears m_held but
    // leaves m_pressed.
    Assign(m_held, m_pressed);
    ImageView::PointerEnterEvent(e);
}

void Button::PointerExitEvent(const TouchEvent& e)
{
    Assign(m_held, false);
    ImageView::PointerExitEvent(e);
}

void Button::ClickEvent(const TouchEvent& e)
{
    if (m_interactable)
        ImageView::ClickEvent(e);
}

void Button::Paint(Painter& painter, float alpha) const
{
    Color c = GetColor();
    // Disabled wins over held: white painted with alpha 0.5 comes out at 0.78 grey and alpha 0.25.
    if (!m_interactable) {
        c = c * Color(PRESSED_TINT, PRESSED_TINT, PRESSED_TINT, DISABLED_ALPHA);
    } else if (m_held) {
        c = c * Color(PRESSED_TINT, PRESSED_TINT, PRESSED_TINT, 1.0f);
    }
    c.a *= alpha;
    if (c.a > 0.0f)
        PaintImage(painter, LocalRect(), c);
}

}
