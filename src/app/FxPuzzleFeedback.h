#pragma once

#include "puzzle/PuzzleFeedback.h"

namespace chainly {

class FxManager;

// The board's sounds and taps through the game's sound manager.
class FxPuzzleFeedback final : public PuzzleFeedback {
public:
    explicit FxPuzzleFeedback(FxManager& fx)
        : m_fx(fx)
    {
    }

    int LinkNoteCount() const override;
    void PlayLinkNote(int index) override;
    void PlayMergeBest() override;
    void LightImpact() override;
    void MediumImpact() override;
    void PlayNoPlace() override;

private:
    FxManager& m_fx;
};

}
