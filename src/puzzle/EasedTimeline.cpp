#include "puzzle/EasedTimeline.h"

#include <algorithm>

namespace chainly {

EasedTimeline::EasedTimeline(std::shared_ptr<Sequence> timeline)
    : Tween(timeline ? timeline->FullDuration() : 0.0f)
    , m_timeline(std::move(timeline))
{
    SetEase(Ease::Linear);
}

void EasedTimeline::Apply(float eased)
{
    if (!m_timeline)
        return;
    float total = m_timeline->FullDuration();
    // The last step lands exactly on the end, so every callback has run when this tween completes.
    float at = Elapsed() - Delay() >= Duration() ? total : std::clamp(eased, 0.0f, 1.0f) * total;
    m_timeline->Goto(at);
}

void EasedTimeline::ClearCallbacks()
{
    Tween::ClearCallbacks();
    if (m_timeline)
        m_timeline->ClearCallbacks();
}

void EasedTimeline::Killed()
{
    if (m_timeline)
        m_timeline->Kill();
}

}
