#include "data/LumioSettings.h"

namespace chainly {

LumioSettings LumioSettings::FromValues(const std::map<std::string, std::string>& values)
{
    LumioSettings settings;
    if (auto it = values.find("rijndaelKey"); it != values.end())
        settings.rijndaelKey = it->second;
    if (auto it = values.find("rijndaelIV"); it != values.end())
        settings.rijndaelIV = it->second;
    return settings;
}

}
