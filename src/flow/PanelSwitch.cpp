/*
 * Runs a two-step fade on one full-canvas black view: fade in, call mid, fade out, hide, call end.
 * The cover's visibility is also the busy state that IsSwitching reports.
 */
#include "flow/PanelSwitch.h"

#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "engine/Scope.h"
#include "engine/Stage.h"

namespace chainly {

PanelSwitch::PanelSwitch(Scope& scope, View& parent)
    : m_scope(scope)
{
    imageSwitch = parent.Add<ImageView>("ImageSwitch");
    imageSwitch->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    imageSwitch->SetColor(Color::Black());
    imageSwitch->SetVisible(false);
}

void PanelSwitch::OnSwitch(std::function<void()> mid, std::function<void()> end)
{
    TweenManager& tweens = m_scope.GetStage().Tweens();
    // A switch begun during another one first drops the running fade, then starts again from a
    // clear cover.
    tweens.KillTarget(*imageSwitch);
    imageSwitch->SetAlpha(0.0f);
    imageSwitch->SetVisible(true);
    ImageView* cover = imageSwitch;
    m_scope.Own(tweens.FadeGroup(*cover, 1.0f, FADE_SECONDS))
        .OnComplete([this, cover, mid = std::move(mid), end = std::move(end)]() mutable {
            if (mid)
                mid();
            m_scope.Own(m_scope.GetStage().Tweens().FadeGroup(*cover, 0.0f, FADE_SECONDS)).OnComplete([cover, end = std::move(end)] {
                // Hidden before end runs, so end sees IsSwitching() as false and can start another
                // switch without its cover being hidden afterwards.
                cover->SetVisible(false);
                if (end)
                    end();
            });
        });
}

bool PanelSwitch::IsSwitching() const
{
    return imageSwitch->IsVisible();
}

}
