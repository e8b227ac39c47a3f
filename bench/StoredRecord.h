#pragma once

// The player record on the store files of whatever FileSystem seam is installed, with its sync, as the
// benchmarks that write to disk use it. The stores read the files once, at construction.
#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "net/LmWWW.h"
#include "net/NetworkHelper.h"
#include "online/UserDataSync.h"

namespace chainly::bench {

struct StoredRecord {
    StoredRecord()
    {
        for (CustomStore* store : { &customPrefs, &numberPrefs, &puzzlePrefs })
            store->Init();
    }
    CustomStore customPrefs { "/CustomPrefs.save" };
    CustomStore numberPrefs { "/CustomNumberPrefs.save" };
    CustomStore puzzlePrefs { "/CustomPuzzlePrefs.save" };
    LmWWW www;
    NetworkHelper network { www };
    LoginData login;
    GameData data { customPrefs, numberPrefs, puzzlePrefs };
    UserDataSync sync { data, network, login };
};

}
