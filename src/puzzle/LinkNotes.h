#pragma once

#include <array>

namespace chainly {

// Which link note plays: each step climbs one note and wraps; the merge plays a chord of three.
class LinkNotes {
public:
    // The next dragCount (also the note to play), in 0 .. noteCount − 1; 0 when there are no notes,
    // in which case the caller plays nothing.
    static int Next(int dragCount, int noteCount);
    // The merge chord d, e, f: d = dragCount (0 when out of range), e = d + 2, f = e + 2, each
    // wrapping to 0 when past the last note. A dragCount still at −1 counts as 0, so it never
    // indexes before the first note.
    static std::array<int, 3> Chord(int dragCount, int noteCount);
};

}
