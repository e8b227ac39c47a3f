#pragma once

#include "app/Services.h"
#include "platform/FileSystem.h"
#include "platform/Preferences.h"

#include <array>
#include <vector>

namespace chainly::test {

// A run's services (the player record, its three stores, its sync and network client) on an
// in-memory folder and preference store, loaded as for a player past the first start. Each
// sandbox starts from an empty record. Tests that write missions also need a Clock.
class PlayerRecordSandbox {
public:
    PlayerRecordSandbox()
    {
        prefs.SetInt("IsFirstGame", 0);
        prefs.SetInt("FirstPlay", 0);
        Reload();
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

    GameData& data() { return services.data; }
    std::vector<NetworkHelper::Report>& reports() { return services.network.reports; }

    MemoryFileSystem files;
    MemoryPreferences prefs;

private:
    std::array<CustomStore*, 3> Stores()
    {
        return { &services.stores.customPrefs, &services.stores.customNumberPrefs, &services.stores.customPuzzlePrefs };
    }

    ScopedSeam<FileSystem> m_filesSeam { files };
    ScopedSeam<Preferences> m_prefsSeam { prefs };

public:
    Services services { 0 };
};

}
