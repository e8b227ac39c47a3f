#pragma once

#include <map>
#include <string>

namespace chainly {

// Settings of the build that must not live in the source: the cipher key and IV of the review
// text, and the ad platform's identifiers. Loaded once at start from the build's settings file and
// the environment (the desktop front end does this) into the app's services; when nothing was
// loaded the cipher texts are empty and the ad identifiers are the placeholders below, which only
// the game's own sponsored videos accept. None of them is ever logged.
class LumioSettings {
public:
    std::string rijndaelKey;
    std::string rijndaelIV;
    // The mediation SDK's key (86 characters) and the rewarded ad unit (16 hexadecimal digits).
    std::string adSdkKey { "placeholder-sdk-key" };
    std::string adRewardedUnitId { "0000000000000000" };
    // The header-bidding SDK's app key and its rewarded-video slot (UUIDs).
    std::string bidderAppKey { "00000000-0000-0000-0000-000000000000" };
    std::string bidderRewardedSlotId { "00000000-0000-0000-0000-000000000000" };

    // Takes the fields it knows from a settings file's values, by the field's name; an empty ad
    // identifier keeps its placeholder.
    static LumioSettings FromValues(const std::map<std::string, std::string>& values);
};

}
