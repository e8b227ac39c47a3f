#pragma once

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "net/LmWWW.h"
#include "net/NetworkHelper.h"
#include "online/UserDataSync.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace chainly::test {

// An in-memory data folder, preference store, clock and log, installed for the holder's life.
struct LocalSeams {
    MemoryFileSystem files;
    MemoryPreferences prefs;
    ManualClock clock;
    MemoryLog log;
    ScopedSeam<FileSystem> filesSeam { files };
    ScopedSeam<Preferences> prefsSeam { prefs };
    ScopedSeam<Clock> clockSeam { clock };
    ScopedSeam<Log> logSeam { log };
};

// The three stores, a network helper, a player record and its sync of their own, as one start of
// the app makes them; the stores are not loaded yet.
struct LocalStores {
    CustomStore customPrefs { "/CustomPrefs.save" };
    CustomStore numberPrefs { "/CustomNumberPrefs.save" };
    CustomStore puzzlePrefs { "/CustomPuzzlePrefs.save" };
    LmWWW www;
    NetworkHelper network { www };
    LoginData login;
    GameData data { customPrefs, numberPrefs, puzzlePrefs };
    UserDataSync sync { data, network, login };
};

// A player record of its own over the in-memory seams. Reachability and HTTP are the test's.
struct LocalPlayerRecord : LocalSeams, LocalStores {
    // Loads the stores as for a player past the first start, whose files are kept.
    void LoadReturningPlayer()
    {
        prefs.SetInt("IsFirstGame", 0);
        for (CustomStore* store : { &customPrefs, &numberPrefs, &puzzlePrefs })
            store->Init();
    }
};

}
