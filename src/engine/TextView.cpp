/*
 * Draws a string in the view's own rectangle, its colour's alpha multiplied by the one passed in;
 * empty or fully transparent text is skipped.
 */
#include "engine/TextView.h"

#include "engine/Painter.h"

namespace chainly {

TextView::TextView(std::string name, std::string text)
    : View(std::move(name))
    , m_text(std::move(text))
{
    SetSize({ 400.0f, 60.0f });
}

void TextView::Paint(Painter& painter, float alpha) const
{
    if (m_text.empty())
        return;
    Color c = GetColor();
    c.a *= alpha;
    if (c.a <= 0.0f)
        return;
    painter.DrawText(m_text, LocalRect(), m_style, c);
}

}
