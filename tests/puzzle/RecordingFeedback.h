/*
 * Stands in for sound and vibration: each call is counted or stored and nothing is played, so a
 * test can compare the order of notes and the number of impacts.
 */
#pragma once

#include "puzzle/PuzzleFeedback.h"

#include <vector>

namespace chainly {

// Keeps every note and tap the board asks for.
class RecordingFeedback final : public PuzzleFeedback {
public:
    explicit RecordingFeedback(int noteCount = 8)
        : m_noteCount(noteCount)
    {
    }
    int LinkNoteCount() const override { return m_noteCount; }
    void PlayLinkNote(int index) override { notes.push_back(index); }
    void PlayMergeBest() override { ++mergeBest; }
    void LightImpact() override { ++light; }
    void MediumImpact() override { ++medium; }

    std::vector<int> notes;
    int mergeBest { 0 };
    int light { 0 };
    int medium { 0 };

private:
    // Only the answer given to the board; it does not limit the indices kept in notes.
    int m_noteCount;
};

}
