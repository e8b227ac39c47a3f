/*
 * Turns the config object into typed settings. Apply reads each key through ReadNumber and emits
 * changed after the last one, so listeners see the whole new set. ReadNumber gives 0 for whatever
 * it cannot read in full, so its callers cannot tell a bad value from a real 0.
 */
#include "ads/ConfigManager.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace chainly {

int ConfigManager::ReadNumber(const nlohmann::json& config, const char* key)
{
    if (!config.is_object())
        return 0;
    auto it = config.find(key);
    if (it == config.end())
        return 0;
    std::string text;
    if (it->is_string())
        text = it->get<std::string>();
    else if (it->is_number_integer())
        text = it->dump(); // the same digits, had the server sent a number
    else
        return 0;
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // Spaces around the digits are allowed, as the server's own parser allows them.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (first != last && isSpace(*first))
        ++first;
    while (last != first && isSpace(*(last - 1)))
        --last;
    // from_chars accepts a minus sign but no plus, so "+42" needs its sign skipped.
    if (first != last && *first == '+')
        ++first;
    auto [end, error] = std::from_chars(first, last, value);
    // "2147483648" fails as out of range and "12x" stops short of the end; both give 0.
    if (error != std::errc() || end != last || first == last)
        return 0;
    return value;
}

void ConfigManager::Apply(const nlohmann::json& config)
{
    LIMIT_DRAG = ReadNumber(config, "LIMIT_DRAG");
    COUPONPANEL_ENABLED = ReadNumber(config, "COUPONPANEL_ENABLED") == 1;
    MAILBOX_ENABLED = ReadNumber(config, "MAILBOX_ENABLED") == 1;
    ADS_LAUNCH_TIME = ReadNumber(config, "ADS_LAUNCH_TIME");
    QUARTER_INDEX = ReadNumber(config, "quarterIndex");
    YEAR = ReadNumber(config, "year");
    changed.Emit();
}

}
