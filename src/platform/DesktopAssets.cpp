/*
 * Finds the desktop's assets folder and loads its language tables as raw text, without parsing
 * them.
 */
#include "platform/DesktopAssets.h"

#include "platform/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace chainly {

std::string DesktopAssets::Folder() { return std::string(CHAINLY_SOURCE_DIR) + "/assets"; }

std::vector<std::string> DesktopAssets::LanguageTexts() { return LanguageTexts(Folder() + "/lang"); }

std::vector<std::string> DesktopAssets::LanguageTexts(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    // With the error code, a missing folder yields an empty loop instead of an exception, and the
    // result is an empty list.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    if (error)
        Log::Error("No language folder: " + folder);
    // Directory order is unspecified, so sorting makes the result repeatable: de, en, fr becomes
    // en, de, fr.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        bool aEnglish = a.filename() == "en.json", bEnglish = b.filename() == "en.json";
        return aEnglish != bEnglish ? aEnglish : a.filename() < b.filename();
    });
    std::vector<std::string> texts;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A failed open sets the fail bit without the end-of-file bit, which is caught here.
        if (!in.good() && !in.eof()) {
            Log::Error("Cannot read language file " + path.string());
            continue;
        }
        texts.push_back(text.str());
    }
    return texts;
}

}
