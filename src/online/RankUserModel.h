#pragma once

#include <string>

namespace chainly {

// One row of a score board, as the screen keeps it.
struct RankUserModel {
    int userId { 0 };
    int rank { 0 };
    int avatarIndex { 0 };
    double score { 0 };
    std::string name;
    std::string countryCode;
};

}
