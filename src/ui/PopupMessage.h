#pragma once

#include "ui/PopupCommon.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

class Button;
class ImageView;
class Localization;
class TermLabel;
class TextView;
class View;

// The plain message with OK and the asking popup with yes and no, one view for both. The back button is
// the OK button: re-bound by SetButton, it dismisses a message and answers no to a question, whichever
// group is shown (the key looks at the button's own flag, not its group's).
class PopupMessage : public PopupCommon {
public:
    static constexpr const char* NAME = "PopupMessage";
    static constexpr float WIDTH { 620.0f };

    explicit PopupMessage(Localization& localization);
    ~PopupMessage() override;

    // The message, shown unchanged (callers look their terms up).
    void SetData(const std::string& message);
    // Yes and no when asking, OK otherwise; the back key follows (no, or close).
    void SetButton(bool isAsking);
    void SetActionAnswer(std::function<void(bool)> actionSelect);
    void OnClickYes();
    void OnClickNo();

    bool IsAsking() const { return m_isAsking; }

    TextView* textMessage { nullptr };
    View* buttonOk { nullptr };
    View* buttons { nullptr };
    std::function<void(bool)> actionSelect;

protected:
    void OnOpen() override;

private:
    void Answer(bool yes);
    void Layout();

    Localization& m_localization;
    bool m_isAsking { false };
    ImageView* m_panel { nullptr };
    ImageView* m_badge { nullptr };
    TextView* m_badgeGlyph { nullptr };
    Button* m_buttonOk { nullptr };
    Button* m_buttonYes { nullptr };
    Button* m_buttonNo { nullptr };
    std::vector<std::unique_ptr<TermLabel>> m_terms;
};

}
