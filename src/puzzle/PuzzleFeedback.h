#pragma once

namespace chainly {

// The sounds and haptic taps of the board, behind one narrow interface: the game binds it to the
// sound manager, headless runs leave it unbound (silent) or record it.
class PuzzleFeedback {
public:
    virtual ~PuzzleFeedback() = default;
    virtual int LinkNoteCount() const = 0;
    // Plays link note `index` (0 .. LinkNoteCount() − 1); the merge chord calls it three times.
    virtual void PlayLinkNote(int index) = 0;
    virtual void PlayMergeBest() = 0;
    // Taps for a link step and a merge; the implementation honours the vibration setting.
    virtual void LightImpact() = 0;
    virtual void MediumImpact() = 0;
    // The board has ended: no place is left for a move.
    virtual void PlayNoPlace() { }
};

}
