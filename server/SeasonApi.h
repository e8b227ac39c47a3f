#pragma once

#include "ApiContext.h"
#include "SeasonCalendar.h"

#include <optional>

namespace chainly {

class Router;

// Season scores: every report adds the score a merge made to the running season. The first
// report of a player in a season later than the one the player last reported in carries the
// new-season signal; the results of the season just ended are the top three and the player.
class SeasonApi {
public:
    static void Register(Router& router);

    static std::optional<Season> CurrentSeason(ApiContext& c);
    // The "config" object: the operator's client keys and the running season's label.
    static CompactJson::Value ConfigObject(ApiContext& c);
    // "seasonData" of sign-in and the season reports: the last finished season's top three
    // and the player's own entry, or nothing when the player did not take part in it.
    static std::optional<CompactJson::Value> LastSeasonResults(SqlConnection& db, const UserRecord& user, const Season& current);

    static Reply SetLeaderBoardSeason(ApiContext& c);
    static Reply SetLeaderBoardSeasonLateUpdate(ApiContext& c);
};

}
