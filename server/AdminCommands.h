#pragma once

#include "Database.h"

#include <cstdio>
#include <string>
#include <vector>

namespace chainly {

// The operator's commands besides serve: mail, coupons, settings, bans and a look at the boards.
// They work on the same database as a running server (SQLite in WAL mode allows that).
class AdminCommands {
public:
    // args: the command and its options, storage options already taken out. Returns the exit code.
    static int Run(Database& db, const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
};

}
