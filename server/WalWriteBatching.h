#pragma once

namespace chainly {

// A layer over SQLite's own file system for the write-ahead log: a commit writes each page of
// the log as two writes (a 24-byte frame header, then the page), each a system call that costs
// the single writer several microseconds. This layer gathers the frames of one commit and hands
// them to the file in one write, once the commit's last frame is in. Nothing waits in memory
// past the commit: readers find the frames only after it, and a crash before it loses only a
// commit that was never acknowledged.
//
// It buffers only while the writes follow the log's documented layout (the 32-byte log header,
// then header and page, frame after frame); any other write, and every other call on the file
// (a read, a sync, a size, a truncation, closing), first writes out what it holds.
class WalWriteBatching {
public:
    // The name to open connections with; registers the layer on first use (not as the default).
    static const char* VfsName();
};

}
