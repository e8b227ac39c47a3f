/*
 * Keeps one line of UTF-8 text that is edited at its end only. SetText and InsertText take the
 * same path: decode a code point, ask Accepts, check the limit, then copy its bytes. InsertText
 * and KeyPressed report changes through onValueChanged, while SetText stays silent. Focus is
 * requested from the stage and comes back through FocusChanged, which reports the end of an edit;
 * Paint draws the caret while m_focused is set.
 */
#include "engine/InputField.h"

#include "engine/Painter.h"
#include "engine/Stage.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <cmath>

namespace chainly {

InputField::InputField(std::string name)
    : ImageView(std::move(name))
{
    SetSize({ 480.0f, 88.0f });
    SetCornerRadius(16.0f);
    m_style.hAlign = HAlign::Left;
    m_style.size = 36.0f;
}

bool InputField::Accepts(char32_t cp) const
{
    // Refused for each content type, so a tab or newline cannot enter the one-line text even under
    // Standard.
    if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD)
        return false;
    switch (m_contentType) {
    case ContentType::Standard: return true;
    case ContentType::Alphanumeric: return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    case ContentType::IntegerNumber: return cp >= '0' && cp <= '9';
    }
    return false;
}

// Works on its own copy, so a caller may pass this field's Text() although m_text is cleared
// before the loop.
void InputField::SetText(std::string text)
{
    MarkChanged();
    m_text.clear();
    std::size_t pos = 0;
    std::size_t count = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        char32_t cp = Utf8::Next(text, pos);
        if (!Accepts(cp))
            continue;
        // Tested after Accepts, so refused characters use up no room: with a limit of 4 and
        // IntegerNumber, "12-345" becomes "1234".
        if (m_characterLimit > 0 && count >= static_cast<std::size_t>(m_characterLimit))
            break;
        m_text.append(text, start, pos - start);
        ++count;
    }
}

void InputField::Focus()
{
    if (Stage* stage = GetStage())
        stage->SetFocus(this);
}

void InputField::InsertText(std::string_view utf8)
{
    std::string before = m_text;
    std::size_t count = Utf8::CountCodePoints(m_text);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t start = pos;
        char32_t cp = Utf8::Next(utf8, pos);
        if (!Accepts(cp))
            continue;
        if (m_characterLimit > 0 && count >= static_cast<std::size_t>(m_characterLimit))
            break;
        m_text.append(utf8.substr(start, pos - start));
        ++count;
    }
    // The loop only appends, so equal text means nothing was accepted and there is no change to
    // report.
    if (m_text == before)
        return;
    MarkChanged();
    if (onValueChanged)
        onValueChanged(m_text);
}

void InputField::KeyPressed(Key key)
{
    switch (key) {
    case Key::Backspace:
        if (!m_text.empty()) {
            Utf8::PopBack(m_text);
            MarkChanged();
            if (onValueChanged)
                onValueChanged(m_text);
        }
        break;
    case Key::Enter:
        if (Stage* stage = GetStage())
            stage->SetFocus(nullptr);
        break;
    default:
        break;
    }
}

void InputField::FocusChanged(bool focused)
{
    // Keeps a repeated call from reporting onEndEdit twice. The flag is set before the callback
    // runs, so the callback sees the new state.
    if (m_focused == focused)
        return;
    m_focused = focused;
    MarkChanged();
    if (!focused && onEndEdit)
        onEndEdit(m_text);
}

void InputField::ClickEvent(const TouchEvent& e)
{
    if (m_interactable)
        Focus();
    ImageView::ClickEvent(e);
}

void InputField::Paint(Painter& painter, float alpha) const
{
    ImageView::Paint(painter, alpha);
    Rect r = LocalRect();
    const float pad = 20.0f;
    Rect inner { r.x + pad, r.y, r.w - 2 * pad, r.h };
    bool showPlaceholder = m_text.empty();
    Color c = showPlaceholder ? m_placeholderColor : m_textColor;
    c.a *= alpha;
    const std::string& shown = showPlaceholder ? m_placeholder : m_text;
    if (!shown.empty() && !(showPlaceholder && m_focused))
        painter.DrawText(shown, inner, m_style, c);
    if (m_focused) {
        // Caret after the text, blinking twice a second in real time.
        Stage* stage = GetStage();
        bool on = !stage || std::fmod(stage->Clock().RealTime(), 1.0) < 0.5;
        if (on) {
            float width = 0.0f;
            if (!m_text.empty() && stage)
                width = stage->Metrics().Measure(m_text, m_style.size, m_style.bold).x;
            // Text wider than the field holds the caret at the inner right edge: a field 480 wide
            // has 440 inside, so a width of 500 counts as 440.
            float x = inner.x + std::min(width, inner.w);
            Color caret = m_textColor;
            caret.a *= alpha;
            painter.FillRoundedRect({ x + 2.0f, r.Center().y - m_style.size * 0.55f, 3.0f, m_style.size * 1.1f }, 0.0f, caret);
        }
    }
}

}
