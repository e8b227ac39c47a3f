#pragma once

// The player record on the store files of whatever FileSystem seam is installed, with its sync, as the
// benchmarks that write to disk use it: the tests' stores, read once, at construction.
#include "../tests/support/LocalPlayerRecord.h"

namespace chainly::bench {

struct StoredRecord : test::LocalStores {
    StoredRecord()
    {
        for (CustomStore* store : { &customPrefs, &numberPrefs, &puzzlePrefs })
            store->Init();
    }
};

}
