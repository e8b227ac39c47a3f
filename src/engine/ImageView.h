#pragma once

#include "engine/Picture.h"
#include "engine/View.h"

namespace chainly {

// How much of an image is shown (a filled image: progress bars, radial timers).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// An image: a picture, or without one a rounded rectangle, tinted with the view's colour.
// Touchable by default, as a tile or a backdrop must catch the touches over it.
class ImageView : public View {
public:
    explicit ImageView(std::string name = {});

    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float radius) { Assign(m_cornerRadius, radius); }
    const Picture& GetPicture() const { return m_picture; }
    void SetPicture(Picture picture)
    {
        if (picture.key == m_picture.key && picture.encoded == m_picture.encoded)
            return;
        m_picture = std::move(picture);
        MarkChanged();
    }

    // Horizontal fills from the left, Vertical from the bottom, Radial360 clockwise from the top.
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { Assign(m_fillMethod, method); }
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount) { Assign(m_fillAmount, amount < 0.0f ? 0.0f : amount > 1.0f ? 1.0f : amount); }

    void Paint(Painter& painter, float alpha) const override;

protected:
    // Draws the image in `rect` with colour `color` (alpha already applied); subclasses tint it.
    void PaintImage(Painter& painter, const Rect& rect, Color color) const;

private:
    float m_cornerRadius { 0.0f };
    Picture m_picture;
    FillMethod m_fillMethod { FillMethod::None };
    float m_fillAmount { 1.0f };
};

}
