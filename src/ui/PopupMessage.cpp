/*
 * Builds one card that serves as a plain message or a yes/no question and sizes it to its text.
 * OnOpen creates both button groups and starts in the message form; SetButton then switches group,
 * badge and back action, and SetData replaces the text. Both end in Layout, which measures the
 * text and places everything again. A click on yes or no goes through Answer, which runs the
 * caller's action and then closes.
 */
#include "ui/PopupMessage.h"

#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "engine/TextWrap.h"
#include "ui/Localization.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"

#include <algorithm>

namespace chainly {

namespace {

constexpr float TEXT_WIDTH { PopupMessage::WIDTH - 80.0f };
// Past this the text shrinks instead of pushing the buttons off the card.
constexpr float MAX_TEXT_HEIGHT { 640.0f };
constexpr float TOP_PAD { 96.0f }; // room under the badge
constexpr float TEXT_TO_BUTTONS { 56.0f };
constexpr float BOTTOM_PAD { 44.0f };
constexpr float BADGE { 104.0f };
constexpr float PANEL_Y { 30.0f };
constexpr Vec2 OK_SIZE { 300.0f, PopupStyle::BUTTON_HEIGHT };
// Two answers and the gap take 244 + 24 + 244 = 512 of the 620 card width, leaving 54 on either
// side.
constexpr Vec2 ANSWER_SIZE { 244.0f, PopupStyle::BUTTON_HEIGHT };
constexpr float ANSWER_GAP { 24.0f };

}

PopupMessage::PopupMessage(Localization& localization)
    : PopupCommon(NAME)
    , m_localization(localization)
{
}

// Defined here because the header only forward-declares TermLabel, and destroying m_terms needs
// the full type.
PopupMessage::~PopupMessage() = default;

void PopupMessage::OnOpen()
{
    // The height of 400 is provisional: SetButton at the end of OnOpen runs Layout, which sets the
    // real one and brings shadow and rim to the moved card.
    m_panel = PopupStyle::Card(*Root(), "Panel", { WIDTH, 400.0f });
    m_panel->SetPosition({ 0.0f, PANEL_Y });

    m_badge = m_panel->Add<ImageView>("Badge");
    m_badge->SetSize({ BADGE, BADGE });
    m_badge->SetCornerRadius(BADGE * 0.5f);
    m_badge->SetTouchable(false);
    auto* badgeRim = m_badge->Add<ImageView>("Rim");
    badgeRim->SetSize({ BADGE - 16.0f, BADGE - 16.0f });
    badgeRim->SetCornerRadius((BADGE - 16.0f) * 0.5f);
    badgeRim->SetColor(Color { 1.0f, 1.0f, 1.0f, 0.18f });
    badgeRim->SetTouchable(false);
    m_badgeGlyph = m_badge->Add<TextView>("Glyph");
    m_badgeGlyph->SetSize({ BADGE, BADGE });
    m_badgeGlyph->SetFontSize(64.0f);
    m_badgeGlyph->Style().bold = true;
    m_badgeGlyph->SetColor(PopupStyle::CARD);

    textMessage = PopupStyle::Message(*m_panel, "TextMessage", TEXT_WIDTH);

    buttonOk = m_panel->Add<View>("ButtonOk");
    buttonOk->SetSize(OK_SIZE);
    m_buttonOk = PopupStyle::PillButton(*buttonOk, "Button", OK_SIZE, PopupStyle::YES);

    buttons = m_panel->Add<View>("Buttons");
    buttons->SetSize({ ANSWER_SIZE.x * 2.0f + ANSWER_GAP, ANSWER_SIZE.y });
    m_buttonNo = PopupStyle::PillButton(*buttons, "ButtonNo", ANSWER_SIZE, PopupStyle::NO);
    m_buttonNo->SetPosition({ -(ANSWER_SIZE.x + ANSWER_GAP) * 0.5f, 0.0f });
    m_buttonNo->SetOnClick([this] { OnClickNo(); });
    m_buttonYes = PopupStyle::PillButton(*buttons, "ButtonYes", ANSWER_SIZE, PopupStyle::YES);
    m_buttonYes->SetPosition({ (ANSWER_SIZE.x + ANSWER_GAP) * 0.5f, 0.0f });
    m_buttonYes->SetOnClick([this] { OnClickYes(); });

    for (auto [button, term] : { std::pair { m_buttonOk, "Ui_Ok" }, { m_buttonYes, "Ui_Yes" }, { m_buttonNo, "Ui_No" } })
        m_terms.push_back(std::make_unique<TermLabel>(m_localization, *button->Label(), term));

    // The back button has to be set before SetButton, which binds its listener through
    // BackButton().
    SetBackButton(m_buttonOk);
    SetButton(false);
}

// Needs the views from OnOpen: a message given before that is dropped, not kept for later.
void PopupMessage::SetData(const std::string& message)
{
    if (!textMessage)
        return;
    textMessage->SetText(message);
    Layout();
}

// Call it after OnOpen, which itself ends with SetButton(false) and so overrides an earlier
// choice.
void PopupMessage::SetButton(bool isAsking)
{
    m_isAsking = isAsking;
    if (!buttonOk)
        return;
    buttons->SetVisible(isAsking);
    buttonOk->SetVisible(!isAsking);
    m_badge->SetColor(isAsking ? PopupStyle::TEXT : PopupStyle::GOLD);
    m_badgeGlyph->SetText(isAsking ? "?" : "!");
    // The one listener of the back button: a question's back means no, a message's back closes it.
    if (Button* back = BackButton()) {
        if (isAsking)
            back->SetOnClick([this] { OnClickNo(); });
        else
            back->SetOnClick([this] { Close(); });
    }
    Layout();
}

void PopupMessage::SetActionAnswer(std::function<void(bool)> action)
{
    actionSelect = std::move(action);
}

void PopupMessage::OnClickYes()
{
    Answer(true);
}

void PopupMessage::OnClickNo()
{
    Answer(false);
}

void PopupMessage::Answer(bool yes)
{
    // A second tap while the card fades out must not answer again.
    if (GetState() == State::Closing || GetState() == State::Closed)
        return;
    // Without an action, yes and no both just close the popup.
    if (actionSelect) {
        auto answer = actionSelect; // the answer may ask again and replace it
        answer(yes);
    }
    Close();
}

void PopupMessage::Layout()
{
    if (!textMessage)
        return;
    const TextMetrics& metrics = Root()->GetStage()->Metrics();
    const TextStyle& style = textMessage->Style();
    float textHeight = MeasureWrapped(textMessage->Text(), TEXT_WIDTH, metrics, style.size, style.bold).y;
    // At least one and a half font sizes, so an empty message still gets a line's room; at the
    // upper limit shrinkToFit takes over.
    textHeight = std::clamp(textHeight, style.size * 1.5f, MAX_TEXT_HEIGHT);
    textMessage->Style().shrinkToFit = textHeight >= MAX_TEXT_HEIGHT;
    textMessage->SetSize({ TEXT_WIDTH, textHeight });

    // Y grows upwards from the card's centre. For a text height of 54 the card is 96 + 54 + 56 +
    // 96 + 44 = 346 high and top is 173: the badge straddles the top edge, the text centres at 50
    // and the buttons at -81. The tallest card is 932.
    float height = TOP_PAD + textHeight + TEXT_TO_BUTTONS + PopupStyle::BUTTON_HEIGHT + BOTTOM_PAD;
    PopupStyle::SetCardSize(*m_panel, { WIDTH, height });
    float top = height * 0.5f;
    m_badge->SetPosition({ 0.0f, top });
    textMessage->SetPosition({ 0.0f, top - TOP_PAD - textHeight * 0.5f });
    float buttonsY = -top + BOTTOM_PAD + PopupStyle::BUTTON_HEIGHT * 0.5f;
    buttonOk->SetPosition({ 0.0f, buttonsY });
    buttons->SetPosition({ 0.0f, buttonsY });
}

}
