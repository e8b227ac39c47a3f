#include "engine/ImageView.h"

#include "engine/Painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace chainly {

ImageView::ImageView(std::string name)
    : View(std::move(name))
{
    SetTouchable(true);
}

void ImageView::Paint(Painter& painter, float alpha) const
{
    Color c = GetColor();
    c.a *= alpha;
    if (c.a <= 0.0f)
        return;
    PaintImage(painter, LocalRect(), c);
}

void ImageView::PaintImage(Painter& painter, const Rect& rect, Color c) const
{
    if (m_fillMethod == FillMethod::None || m_fillAmount >= 1.0f) {
        if (m_picture.IsEmpty())
            painter.FillRoundedRect(rect, m_cornerRadius, c);
        else
            painter.DrawPicture(m_picture, rect, c);
        return;
    }
    if (m_fillAmount <= 0.0f)
        return;

    switch (m_fillMethod) {
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
        // Clip rather than shrink, so the rounded ends and the picture keep their shape.
        Rect part = rect;
        if (m_fillMethod == FillMethod::Horizontal)
            part.w *= m_fillAmount;
        else
            part.h *= m_fillAmount;
        painter.PushClip(part);
        if (m_picture.IsEmpty())
            painter.FillRoundedRect(rect, m_cornerRadius, c);
        else
            painter.DrawPicture(m_picture, rect, c);
        painter.PopClip();
        break;
    }
    case FillMethod::Radial360: {
        // A pie from the top, clockwise, cut out of the rectangle: split at each corner so the pieces stay convex.
        Vec2 centre = rect.Center();
        float halfW = rect.w * 0.5f, halfH = rect.h * 0.5f;
        float sweep = m_fillAmount * 2.0f * 3.14159265f;
        auto pointAt = [&](float angle) {
            // Clockwise from the top in a y-up space.
            float dx = std::sin(angle), dy = std::cos(angle);
            float s = 1e9f;
            if (std::fabs(dx) > 1e-6f)
                s = std::min(s, halfW / std::fabs(dx));
            if (std::fabs(dy) > 1e-6f)
                s = std::min(s, halfH / std::fabs(dy));
            return Vec2 { centre.x + dx * s, centre.y + dy * s };
        };
        // The outline is straight between the corners: the start, the corners passed and the end suffice.
        float corner = std::atan2(halfW, halfH);
        const float corners[4] = { corner, 3.14159265f - corner, 3.14159265f + corner, 2.0f * 3.14159265f - corner };
        std::vector<Vec2> outline { pointAt(0.0f) };
        for (float at : corners) {
            if (at < sweep)
                outline.push_back(pointAt(at));
        }
        outline.push_back(pointAt(sweep));
        for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
            Vec2 tri[3] = { centre, outline[i + 1], outline[i] };
            painter.FillPolygon(tri, c);
        }
        break;
    }
    case FillMethod::None:
        break;
    }
}

}
