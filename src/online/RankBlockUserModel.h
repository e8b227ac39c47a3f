#pragma once

#include <string>

namespace chainly {

// One row of a block board: ranked by the highest power made.
struct RankBlockUserModel {
    int rank { 0 };
    int userId { 0 };
    int avatarIndex { 0 };
    int power { 0 };
    int maxPowerCount { 0 };
    std::string name;
    std::string countryCode;
};

}
