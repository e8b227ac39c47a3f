#pragma once

#include <map>
#include <string>

namespace chainly {

// Settings of the build that must not live in the source: the cipher key and IV of the review
// text. Loaded once at start from the build's settings file and the environment (the desktop
// front end does this) into the app's services; when nothing was loaded every text is empty.
class LumioSettings {
public:
    std::string rijndaelKey;
    std::string rijndaelIV;

    // Takes the fields it knows from a settings file's values ("rijndaelKey", "rijndaelIV").
    static LumioSettings FromValues(const std::map<std::string, std::string>& values);
};

}
