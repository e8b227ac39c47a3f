#include "ui/PopupIndicator.h"

#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "ui/PopupStyle.h"

#include <cmath>
#include <numbers>

namespace chainly {

namespace {

constexpr float CARD { 176.0f };
constexpr float RING_RADIUS { 46.0f };
constexpr float DOT { 18.0f };

}

PopupIndicator::PopupIndicator()
    : PopupCommon(NAME)
{
    // It shows around every server call and video: a chime each time would be noise.
    SetAudioClip({});
}

void PopupIndicator::OnOpen()
{
    auto* backdrop = Root()->Add<ImageView>("Backdrop");
    backdrop->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    backdrop->SetColor(Color { 0.0f, 0.0f, 0.0f, 0.15f });
    backdrop->onPointerDown = [](const TouchEvent&) { };

    ImageView* card = PopupStyle::Card(*Root(), "Card", { CARD, CARD });
    m_spinner = card->Add<View>("Spinner");
    m_spinner->SetSize({ CARD, CARD });
    for (int i = 0; i < DOTS; ++i) {
        float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / DOTS;
        auto* dot = m_spinner->Add<ImageView>("Dot");
        dot->SetSize({ DOT, DOT });
        dot->SetCornerRadius(DOT * 0.5f);
        dot->SetPosition({ std::sin(angle) * RING_RADIUS, std::cos(angle) * RING_RADIUS });
        // The head at the top, its tail fading counter-clockwise behind it as the ring turns clockwise.
        float behind = static_cast<float>((DOTS - i) % DOTS) / DOTS;
        dot->SetColor(PopupStyle::TEXT.WithAlpha(0.15f + 0.85f * (1.0f - behind)));
        dot->SetTouchable(false);
    }
    // Real time: the game may be paused while it waits.
    GetScope().CallRepeating(STEP_SECONDS, [this] { m_spinner->SetRotation(m_spinner->Rotation() - 360.0f / DOTS); },
        TimeKind::Real);
}

}
