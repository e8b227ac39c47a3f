#pragma once

namespace chainly {

// One of the player's season results as the server sends them.
struct SeasonUserData {
    int userId { 0 };
    double bestScore { 0 };
    int rank { 0 };
};

}
