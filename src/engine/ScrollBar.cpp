/*
 * Turns the time since scrolling stopped into opacity, and the list's offset into the bar's length
 * and place.
 */
#include "engine/ScrollBar.h"

#include <algorithm>

namespace chainly {

ScrollBar::ScrollBar(std::string name)
    : ImageView(std::move(name))
{
    SetTouchable(false);
    SetAnchor({ 1.0f, 1.0f });
    SetPivot({ 1.0f, 1.0f });
    SetCornerRadius(WIDTH * 0.5f);
    SetColor(Color(1.0f, 1.0f, 1.0f, 0.5f));
    SetVisible(false);
}

void ScrollBar::Update(double offset, double maxOffset, float viewport, bool scrolling, float dt)
{
    m_idle = scrolling ? 0.0f : m_idle + dt;
    // Idle for 0.65 s gives (0.65 - 0.5) / 0.3 = 0.5, half faded.
    float alpha = 1.0f - std::clamp((m_idle - HOLD_SECONDS) / FADE_SECONDS, 0.0f, 1.0f);
    SetAlpha(alpha);
    SetVisible(maxOffset > 0.0 && alpha > 0.0f && viewport > 0.0f);
    if (!IsVisible())
        return;
    double content = maxOffset + viewport;
    // A viewport of 400 over 1600 of content gives a length of 100.
    float length = std::max(MIN_LENGTH, static_cast<float>(viewport * viewport / content));
    length = std::min(length, viewport);
    double t = std::clamp(offset / maxOffset, 0.0, 1.0);
    SetSize({ WIDTH, length });
    SetPosition({ -WIDTH * 0.5f, -static_cast<float>(t * (viewport - length)) });
}

}
