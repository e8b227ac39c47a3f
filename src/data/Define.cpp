/*
 * Gives the app's fixed identifiers and addresses their values from build-time macros, which stay
 * out of the header and so out of the code that includes it. The views own no text; they refer to
 * what the macros supply.
 */
#include "data/Define.h"

#include "data/DefineSettings.h"

namespace chainly {

const std::string_view Define::GameTitle { CHAINLY_SETTING_GAME_TITLE };
const std::string_view Define::PushServiceID { CHAINLY_SETTING_PUSH_SERVICE_ID };
const std::string_view Define::DownLink { CHAINLY_SETTING_DOWNLINK };
const std::string_view Define::TermsOfService { CHAINLY_SETTING_TERMS_OF_SERVICE };
const std::string_view Define::PrivacyPolicy { CHAINLY_SETTING_PRIVACY_POLICY };
const std::string_view Define::MoreGameUrl { CHAINLY_SETTING_MORE_GAME_URL };
const std::string_view Define::ReviewUrl { CHAINLY_SETTING_REVIEW_URL };
const std::string_view Define::leaderboard_best_score { CHAINLY_SETTING_LEADERBOARD_BEST_SCORE };

}
