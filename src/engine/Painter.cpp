/*
 * Keeps the transform and clip stacks that nested views push and pop. The bottom entry of each
 * survives surplus pops, so Transform() and Clip() can always read the top.
 */
#include "engine/Painter.h"

#include <algorithm>

namespace chainly {

void Painter::SetBaseTransform(const Affine& base)
{
    m_transforms.assign(1, base);
}

void Painter::PushTransform(const Affine& localToParent)
{
    m_transforms.push_back(m_transforms.back() * localToParent);
}

void Painter::PopTransform()
{
    if (m_transforms.size() > 1)
        m_transforms.pop_back();
}

void Painter::PushClip(const Rect& localRect)
{
    const Affine& m = Transform();
    Vec2 corners[4] = { m.Apply({ localRect.Left(), localRect.Bottom() }), m.Apply({ localRect.Right(), localRect.Bottom() }),
        m.Apply({ localRect.Right(), localRect.Top() }), m.Apply({ localRect.Left(), localRect.Top() }) };
    DeviceRect r { corners[0].x, corners[0].y, corners[0].x, corners[0].y };
    // Takes the bounding box of all four corners, since a rotation can make any of them outermost:
    // a 100 by 100 square turned by 45 degrees clips to about 141 by 141.
    for (const Vec2& p : corners) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    }
    if (const auto& outer = m_clips.back()) {
        r.x0 = std::max(r.x0, outer->x0);
        r.y0 = std::max(r.y0, outer->y0);
        r.x1 = std::min(r.x1, outer->x1);
        r.y1 = std::min(r.y1, outer->y1);
    }
    m_clips.push_back(r);
    // Notified after the push, so a back end reading Clip() here gets the new rectangle.
    ClipChanged();
}

void Painter::PopClip()
{
    if (m_clips.size() > 1) {
        m_clips.pop_back();
        ClipChanged();
    }
}

}
