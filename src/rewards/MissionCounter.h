#pragma once

#include "engine/Signal.h"

namespace chainly {

class PuzzleRecord;

// Today's mission progress (the record's MissionData, eight entries), counted per merge.
class MissionCounter {
public:
    explicit MissionCounter(PuzzleRecord& record)
        : m_record(record)
    {
    }
    MissionCounter(const MissionCounter&) = delete;
    MissionCounter& operator=(const MissionCounter&) = delete;

    // A merge of `chainLength` blocks: MergeScoring::MissionGain added to the stored entries.
    void CountMerge(int chainLength);

    // The progress was written; the mission notice checks itself again.
    Signal<> missionsChanged;

private:
    PuzzleRecord& m_record;
};

}
