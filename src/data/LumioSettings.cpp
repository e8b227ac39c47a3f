/*
 * Builds the settings from a map of names to values, starting from the defaults so that a name
 * absent from the map leaves its field as it was.
 */
#include "data/LumioSettings.h"

namespace chainly {

LumioSettings LumioSettings::FromValues(const std::map<std::string, std::string>& values)
{
    LumioSettings settings;
    // With the flag false an empty value is still taken, which is how the key and IV are read.
    auto take = [&values](const char* key, std::string& field, bool keepDefaultWhenEmpty) {
        if (auto it = values.find(key); it != values.end() && !(keepDefaultWhenEmpty && it->second.empty()))
            field = it->second;
    };
    take("rijndaelKey", settings.rijndaelKey, false);
    take("rijndaelIV", settings.rijndaelIV, false);
    take("adSdkKey", settings.adSdkKey, true);
    take("adRewardedUnitId", settings.adRewardedUnitId, true);
    take("bidderAppKey", settings.bidderAppKey, true);
    take("bidderRewardedSlotId", settings.bidderRewardedSlotId, true);
    return settings;
}

}
