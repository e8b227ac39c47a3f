#pragma once

#include <string>
#include <vector>

namespace chainly {

// The game's read-only files on the desktop: the checkout's assets folder.
class DesktopAssets {
public:
    static std::string Folder();
    // The texts of the language tables ("lang/*.json"), English first so it is the fallback, the others by
    // file name. An unreadable file is logged and skipped.
    static std::vector<std::string> LanguageTexts();
    static std::vector<std::string> LanguageTexts(const std::string& folder);
};

}
