/*
 * Passes the board's sound and tap requests to the shared sound manager, whose settings and guard
 * times decide whether anything is heard or felt.
 */
#include "app/FxPuzzleFeedback.h"

#include "app/FxManager.h"

namespace chainly {

int FxPuzzleFeedback::LinkNoteCount() const
{
    return static_cast<int>(m_fx.linkBlockSound.size());
}

void FxPuzzleFeedback::PlayLinkNote(int index)
{
    // An index outside the list is ignored, as is every index while the list is empty.
    if (index >= 0 && index < LinkNoteCount())
        m_fx.PlayFx(m_fx.linkBlockSound[static_cast<std::size_t>(index)], 1.0f, 0.0f, 1.0f);
}

void FxPuzzleFeedback::PlayMergeBest()
{
    m_fx.PlayFx(m_fx.mergeBestSound, 1.0f, 0.0f, 1.0f);
}

void FxPuzzleFeedback::PlayNoPlace()
{
    m_fx.PlayFx(m_fx.noPlace, 1.0f, 0.0f, 1.0f);
}

void FxPuzzleFeedback::LightImpact()
{
    m_fx.LightImpact();
}

void FxPuzzleFeedback::MediumImpact()
{
    m_fx.MediumImpact();
}

}
