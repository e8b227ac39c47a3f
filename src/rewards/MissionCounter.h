#pragma once

#include "engine/Signal.h"

#include <array>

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

    static constexpr int MISSION_COUNT { 8 };

    // What a merge of n blocks at combo level L adds to the eight counters: n to entries 0..2, and 1 to
    // entry L + 1 for a combo of level 2 or more.
    static std::array<int, MISSION_COUNT> Gain(int chainLength, int comboLevel);
    // A merge: its Gain added to the stored entries.
    void CountMerge(int chainLength, int comboLevel);

    // The progress was written; the mission notice checks itself again.
    Signal<> missionsChanged;

private:
    PuzzleRecord& m_record;
};

}
