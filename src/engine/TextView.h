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
    void SetText(std::string text) { m_text = std::move(text); }
    const TextStyle& Style() const { return m_style; }
    TextStyle& Style() { return m_style; }
    void SetStyle(const TextStyle& style) { m_style = style; }
    void SetFontSize(float size) { m_style.size = size; }
    void SetAlignment(HAlign h, VAlign v = VAlign::Middle)
    {
        m_style.hAlign = h;
        m_style.vAlign = v;
    }

    void Paint(Painter& painter, float alpha) const override;

private:
    std::string m_text;
    TextStyle m_style;
};

}
