#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace chainly {

// One bound value or one result cell. Backends that only speak text (PostgreSQL) hand back
// strings; the accessors convert, so callers never care which backend answered.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

inline SqlValue SqlNull() { return std::monostate {}; }

struct SqlRow {
    std::vector<SqlValue> cells;

    bool IsNull(std::size_t i) const;
    std::int64_t Int(std::size_t i) const;
    double Real(std::size_t i) const;
    std::string Text(std::size_t i) const;
};

enum class SqlStatus { Ok, Constraint, Error };

struct SqlResult {
    SqlStatus status { SqlStatus::Ok };
    std::vector<SqlRow> rows;
    std::int64_t changes { 0 };

    bool Ok() const { return status == SqlStatus::Ok; }
    bool Empty() const { return rows.empty(); }
};

}
