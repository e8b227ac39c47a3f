#include "rewards/MissionCounter.h"

#include "puzzle/MergeScoring.h"
#include "puzzle/PuzzleRecord.h"

#include <cstdint>

namespace chainly {

void MissionCounter::CountMerge(int chainLength)
{
    nlohmann::json missions = m_record.MissionData();
    if (!missions.is_array())
        missions = nlohmann::json::array();
    while (missions.size() < MergeScoring::MISSION_COUNT)
        missions.push_back(0);
    auto gains = MergeScoring::MissionGain(chainLength);
    for (std::size_t i = 0; i < gains.size(); ++i) {
        if (gains[i] != 0)
            // Whole numbers: the stored text must read [3,0,...], not [3.0,0,...].
            missions[i] = (missions[i].is_number() ? missions[i].get<std::int64_t>() : std::int64_t { 0 }) + gains[i];
    }
    m_record.SetMissionData(missions);
    missionsChanged.Emit();
}

}
