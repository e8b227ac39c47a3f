#pragma once

#include "engine/ImageView.h"

#include <functional>

namespace chainly {

class TextView;

// A tappable image. Darkens while held; when not interactable it dims and swallows touches without
// clicking. The click comes from the touch router: released over the same button.
class Button : public ImageView {
public:
    explicit Button(std::string name = {});

    bool IsInteractable() const { return m_interactable; }
    void SetInteractable(bool interactable) { Assign(m_interactable, interactable); }
    bool IsHeld() const { return m_held; }

    // Sets onClick to a callback that ignores the event.
    void SetOnClick(std::function<void()> action);
    // The button's caption: a child TextView named "Label", made on first use.
    TextView* Label();

    bool HandlesTouch() const override { return true; }
    void PointerDownEvent(const TouchEvent& e) override;
    void PointerUpEvent(const TouchEvent& e) override;
    void PointerEnterEvent(const TouchEvent& e) override;
    void PointerExitEvent(const TouchEvent& e) override;
    void ClickEvent(const TouchEvent& e) override;
    void Paint(Painter& painter, float alpha) const override;

    static constexpr float PRESSED_TINT = 0.78f;
    static constexpr float DISABLED_ALPHA = 0.5f;

private:
    bool m_interactable { true };
    bool m_held { false };
    bool m_pressed { false };
    TextView* m_label { nullptr };
};

}
