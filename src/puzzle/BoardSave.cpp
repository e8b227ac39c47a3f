/*
 * Converts the powers to a JSON array, as text or value, and reads the text back. Read checks
 * size, syntax, shape and entries in that order and stops at the first failure. Parse folds no
 * save and damage into nullopt, so a caller that must tell them apart needs Read.
 */
#include "puzzle/BoardSave.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace chainly {

std::string BoardSave::Print(const BoardPowers& powers)
{
    std::string text = "[";
    for (std::size_t i = 0; i < powers.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(powers[i]);
    }
    text += ']';
    return text;
}

BoardSave::ReadResult BoardSave::Read(std::string_view text)
{
    ReadResult damaged { Status::Damaged, {} };
    if (text.size() > MAX_TEXT_LENGTH)
        return damaged;
    // The final false turns off exceptions, so bad syntax yields a discarded value to test instead
    // of a throw.
    auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        // An empty or blank text is the unsaved board, not damage.
        bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
        return blank ? ReadResult {} : damaged;
    }
    if (json.is_null() || (json.is_array() && json.empty()))
        return {};
    if (!json.is_array() || json.size() != BoardGeometry::CELL_COUNT)
        return damaged;

    ReadResult result { Status::Board, {} };
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto& entry = json[i];
        // A double holds the three JSON number kinds for one shared test: 3 and 3.0 pass, while
        // 3.5, 0 and -2 do not.
        double value = 0.0;
        if (entry.is_number_unsigned())
            value = static_cast<double>(entry.get<std::uint64_t>());
        else if (entry.is_number_integer())
            value = static_cast<double>(entry.get<std::int64_t>());
        else if (entry.is_number_float())
            value = entry.get<double>();
        else
            return damaged;
        if (!std::isfinite(value) || value != std::floor(value) || value < 1.0)
            return damaged;
        // The cap is tested before the cast, because converting a double such as 1e300 to int is
        // undefined.
        result.powers[i] = value >= BoardGeometry::maxPower ? BoardGeometry::maxPower : static_cast<int>(value);
    }
    return result;
}

std::optional<BoardPowers> BoardSave::Parse(std::string_view text)
{
    ReadResult result = Read(text);
    if (!result.HasBoard())
        return std::nullopt;
    return result.powers;
}

nlohmann::json BoardSave::ToJson(const BoardPowers& powers)
{
    nlohmann::json array = nlohmann::json::array();
    for (int p : powers)
        array.push_back(p);
    return array;
}

}
