/*
 * Index arithmetic for the link notes, with no state kept between calls.
 */
#include "puzzle/LinkNotes.h"

namespace chainly {

int LinkNotes::Next(int dragCount, int noteCount)
{
    int next = dragCount + 1;
    if (next >= noteCount || next < 0)
        next = 0;
    return next;
}

std::array<int, 3> LinkNotes::Chord(int dragCount, int noteCount)
{
    int d = (dragCount >= noteCount || dragCount < 0) ? 0 : dragCount;
    // With 5 notes and a dragCount of 3, e would be 5 and wraps to 0, so the chord is 3, 0, 2.
    int e = d + 2 < noteCount ? d + 2 : 0;
    int f = e + 2 < noteCount ? e + 2 : 0;
    return { d, e, f };
}

}
