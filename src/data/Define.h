#pragma once

#include <string_view>

namespace chainly {

// The app's fixed identifiers and addresses, set when the game is built (src/data/CMakeLists.txt).
class Define {
public:
    static const std::string_view GameTitle;
    static const std::string_view PushServiceID;
    static const std::string_view DownLink;
    static const std::string_view TermsOfService;
    static const std::string_view PrivacyPolicy;
    static const std::string_view MoreGameUrl;
    static const std::string_view ReviewUrl;
    static const std::string_view leaderboard_best_score;
};

}
