#pragma once

#include "platform/FileSystem.h"
#include "platform/Preferences.h"

#include <string>

namespace chainly {

// The preference store as a small JSON file in the data folder ({"FirstPlay":0,"userId":"-1"}),
// replaced atomically on every Save through the file seam. A file that cannot be read is moved
// aside (".damaged") and the store starts empty. Unsaved changes are saved when it closes.
class DesktopPreferences final : public MemoryPreferences {
public:
    explicit DesktopPreferences(FileSystem& files, std::string fileName = "Preferences.json");
    ~DesktopPreferences() override;
    DesktopPreferences(const DesktopPreferences&) = delete;
    DesktopPreferences& operator=(const DesktopPreferences&) = delete;

    bool Save() override;
    const std::string& fileName() const { return m_fileName; }

private:
    void Load();

    FileSystem& m_files;
    std::string m_fileName;
};

}
