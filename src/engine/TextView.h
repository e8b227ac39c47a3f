#pragma once

#include "engine/TextStyle.h"
#include "engine/View.h"

#include <string>

namespace chainly {

// A label: text laid out in the view's rectangle, drawn in the view's colour.
class TextView : public View {
public:
    explicit TextView(std::string name = {}, std::string text = {});

    const std::string& Text() const { return m_text; }
    void SetText(std::string text)
    {
        if (text == m_text)
            return;
        m_text = std::move(text);
        MarkChanged();
    }
    const TextStyle& Style() const { return m_style; }
    // For changing the style in place, so the view counts as changed.
    TextStyle& Style()
    {
        MarkChanged();
        return m_style;
    }
    void SetStyle(const TextStyle& style)
    {
        m_style = style;
        MarkChanged();
    }
    void SetFontSize(float size) { Assign(m_style.size, size); }
    void SetAlignment(HAlign h, VAlign v = VAlign::Middle)
    {
        Assign(m_style.hAlign, h);
        Assign(m_style.vAlign, v);
    }

    void Paint(Painter& painter, float alpha) const override;

private:
    std::string m_text;
    TextStyle m_style;
};

}
