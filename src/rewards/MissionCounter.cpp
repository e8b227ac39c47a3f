/*
 * Turns each merge into mission progress and stores it before telling the listeners, so they read
 * the new numbers.
 */
#include "rewards/MissionCounter.h"

#include "data/PuzzleRecord.h"

#include <cstdint>

namespace chainly {

std::array<int, MissionCounter::MISSION_COUNT> MissionCounter::Gain(int chainLength, int comboLevel)
{
    std::array<int, MISSION_COUNT> gain {};
    gain[0] = gain[1] = gain[2] = chainLength;
    // Level 2 counts in entry 3 and level 6 in entry 7, the last; a higher level adds to no combo
    // entry.
    if (comboLevel >= 2 && comboLevel + 1 < MISSION_COUNT)
        gain[static_cast<std::size_t>(comboLevel + 1)] = 1;
    return gain;
}

void MissionCounter::CountMerge(int chainLength, int comboLevel)
{
    nlohmann::json missions = m_record.MissionData();
    // Anything but an array starts afresh, and a short one is filled with zeros, so each index
    // written below exists.
    if (!missions.is_array())
        missions = nlohmann::json::array();
    while (missions.size() < MISSION_COUNT)
        missions.push_back(0);
    auto gains = Gain(chainLength, comboLevel);
    for (std::size_t i = 0; i < gains.size(); ++i) {
        if (gains[i] != 0)
            // Whole numbers: the stored text must read [3,0,...], not [3.0,0,...].
            missions[i] = (missions[i].is_number() ? missions[i].get<std::int64_t>() : std::int64_t { 0 }) + gains[i];
    }
    m_record.SetMissionData(missions);
    missionsChanged.Emit();
}

}
