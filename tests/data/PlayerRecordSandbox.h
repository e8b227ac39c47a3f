#pragma once

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "net/NetworkHelper.h"
#include "online/UserDataSync.h"
#include "platform/FileSystem.h"
#include "platform/Preferences.h"

#include <array>
#include <vector>

namespace chainly::test {

// The app's player record (GameData::Instance() and its three stores) on an in-memory folder and
// preference store, loaded as for a player past the first start. Each sandbox starts from an
// empty record and leaves none of its values behind. Tests that write missions also need a Clock.
class PlayerRecordSandbox {
public:
    PlayerRecordSandbox()
    {
        prefs.SetInt("IsFirstGame", 0);
        prefs.SetInt("FirstPlay", 0);
        Reload();
        UserDataSync::Instance();
        GameData::Instance().ResetMemory();
        NetworkHelper::Instance().reports.clear();
    }
    ~PlayerRecordSandbox()
    {
        for (CustomStore* store : Stores())
            store->Unload();
        GameData::Instance().ResetMemory();
        NetworkHelper::Instance().reports.clear();
    }
    PlayerRecordSandbox(const PlayerRecordSandbox&) = delete;
    PlayerRecordSandbox& operator=(const PlayerRecordSandbox&) = delete;

    // Loads the stores again from the files, as the next start of the app would.
    void Reload()
    {
        for (CustomStore* store : Stores()) {
            store->Unload();
            store->Init();
        }
    }

    GameData& data() { return GameData::Instance(); }
    std::vector<NetworkHelper::Report>& reports() { return NetworkHelper::Instance().reports; }

    MemoryFileSystem files;
    MemoryPreferences prefs;

private:
    static std::array<CustomStore*, 3> Stores()
    {
        return { &CustomStore::CustomPrefs(), &CustomStore::CustomNumberPrefs(), &CustomStore::CustomPuzzlePrefs() };
    }

    ScopedSeam<FileSystem> m_filesSeam { files };
    ScopedSeam<Preferences> m_prefsSeam { prefs };
};

}
