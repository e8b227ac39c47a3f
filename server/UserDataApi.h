#pragma once

#include "ApiContext.h"

#include <optional>
#include <string>

namespace chainly {

class Router;

// The server's copy of the player's record: the full upload, the per-key, tier and coin reports,
// the end-of-move uploads, and the "userData" object that sign-in and the full upload answer.
class UserDataApi {
public:
    static void Register(Router& router);

    // The whole stored record in the restore's field order; none when the database fails.
    static std::optional<CompactJson::Value> BuildUserData(SqlConnection& db, const UserRecord& user);

    // The canonical text of one record field, or none when the value does not fit the field.
    // Exposed for the tests of the field rules.
    static std::optional<std::string> Canonical(const std::string& field, const CompactJson::Value& value);

    static Reply SetUserDataAll(ApiContext& c);
    static Reply SetUserData(ApiContext& c);
    static Reply SetNumberCount(ApiContext& c);
    static Reply SetUserCoinData(ApiContext& c);
    static Reply SetUserDataEndBlock(ApiContext& c);
};

}
