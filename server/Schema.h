#pragma once

#include "SqlConnection.h"

namespace chainly {

// Creates the tables of a fresh database and brings an older one up to date, at every start.
class Schema {
public:
    static constexpr int kVersion = 4;
    static bool Migrate(SqlConnection& db);
};

}
