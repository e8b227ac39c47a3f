#pragma once

#include "engine/ImageView.h"
#include "engine/Key.h"
#include "engine/TextStyle.h"

#include <functional>
#include <string>

namespace chainly {

// What an input field accepts.
enum class ContentType { Standard, Alphanumeric, IntegerNumber };

// A one-line text entry (nickname, coupon code). A tap focuses it through the stage; typed text arrives from
// the front end while it has the focus. Enter or a tap elsewhere ends the edit.
class InputField : public ImageView {
public:
    explicit InputField(std::string name = {});

    const std::string& Text() const { return m_text; }
    // Sets the text (cut to the limit and filtered) without reporting it.
    void SetText(std::string text);
    const std::string& Placeholder() const { return m_placeholder; }
    void SetPlaceholder(std::string text) { Assign(m_placeholder, text); }
    // 0: no limit. Counted in code points.
    int CharacterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int limit) { m_characterLimit = limit < 0 ? 0 : limit; }
    ContentType GetContentType() const { return m_contentType; }
    void SetContentType(ContentType type) { m_contentType = type; }
    TextStyle& Style()
    {
        MarkChanged();
        return m_style;
    }
    Color TextColor() const { return m_textColor; }
    void SetTextColor(Color color) { Assign(m_textColor, color); }
    bool IsInteractable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }

    bool IsFocused() const { return m_focused; }
    void Focus();

    // Text typed while focused; what the content type refuses or the limit cannot hold is dropped.
    void InsertText(std::string_view utf8);
    void KeyPressed(Key key);
    // Called by the stage when the focus comes or goes; losing it reports onEndEdit.
    void FocusChanged(bool focused);

    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    bool HandlesTouch() const override { return true; }
    void ClickEvent(const TouchEvent& e) override;
    void Paint(Painter& painter, float alpha) const override;

private:
    bool Accepts(char32_t cp) const;

    std::string m_text;
    std::string m_placeholder;
    int m_characterLimit { 0 };
    ContentType m_contentType { ContentType::Standard };
    TextStyle m_style;
    Color m_textColor { Color::Hex(0x202830) };
    Color m_placeholderColor { Color::Hex(0x202830, 0.45f) };
    bool m_interactable { true };
    bool m_focused { false };
};

}
