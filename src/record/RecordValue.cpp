#include "record/RecordValue.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

namespace chainly {

namespace {

    // Every text the game writes is a few hundred characters at most.
    constexpr std::size_t MAX_TEXT_LENGTH { 1024 };

    nlohmann::json ParseArray(std::string_view text)
    {
        if (text.size() > MAX_TEXT_LENGTH)
            return nlohmann::json();
        auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        return json.is_array() ? json : nlohmann::json();
    }

    // A JSON number holding a whole value inside [min, max]; 3.0 counts, as the game reads it.
    bool IsWhole(const nlohmann::json& entry, double min, double max)
    {
        if (!entry.is_number())
            return false;
        const double value = entry.get<double>();
        return std::isfinite(value) && value == std::floor(value) && value >= min && value <= max;
    }

}

bool RecordValue::IsRestorable(const RecordField& field, std::string_view text)
{
    switch (field.kind) {
    case RecordKind::Board:
        return IsBoard(text);
    case RecordKind::Array:
        return IsCountList(text, field.fresh);
    default:
        return false;
    }
}

bool RecordValue::IsBoard(std::string_view text)
{
    if (text == NO_BOARD)
        return true;
    const nlohmann::json cells = ParseArray(text);
    if (cells.size() != BOARD_CELLS)
        return false;
    for (const auto& cell : cells) {
        if (!IsWhole(cell, 1, MAX_POWER))
            return false;
    }
    return true;
}

bool RecordValue::IsCountList(std::string_view text, std::string_view fresh)
{
    const nlohmann::json counts = ParseArray(text);
    if (!counts.is_array() || counts.size() > ParseArray(fresh).size())
        return false;
    // The game adds to the counts as whole numbers: a fraction or a huge value would not survive it.
    for (const auto& count : counts) {
        if (!IsWhole(count, 0, INT32_MAX))
            return false;
    }
    return true;
}

}
