#include "WalWriteBatching.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace chainly {

namespace {

constexpr int kLogHeaderSize = 32;
constexpr int kFrameHeaderSize = 24;
// A transaction larger than this (SQLite spilling its cache to the log before the commit) is
// written out before its end.
constexpr std::size_t kMaxHeld = 1 << 20;
// The unix file layer takes less than 128 KiB a write.
constexpr std::size_t kMaxWrite = 64 * 1024;

bool IsPageSize(int amount) { return amount >= 512 && amount <= 65536 && (amount & (amount - 1)) == 0; }

// What a log file holds back: the frames since its last write to the file, contiguous from start.
struct Held {
    std::vector<unsigned char> bytes;
    sqlite3_int64 start { 0 };
    bool pageDue { false };   // a frame header is held; its page must come next, just after it
    bool commitDue { false }; // and that frame ends a commit
    // Past the frames written through this file since the log last started (its header written).
    sqlite3_int64 logEnd { 0 };
    sqlite3_int64 End() const { return start + static_cast<sqlite3_int64>(bytes.size()); }
};

struct LogFile {
    sqlite3_file base;
    sqlite3_file* real;
    Held* held;
};

sqlite3_vfs* Wrapped(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }
LogFile& AsLog(sqlite3_file* file) { return *reinterpret_cast<LogFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return AsLog(file).real; }

int WriteOut(LogFile& log)
{
    Held& held = *log.held;
    held.pageDue = false;
    held.commitDue = false;
    if (held.bytes.empty())
        return SQLITE_OK;
    int rc = SQLITE_OK;
    for (std::size_t at = 0; at < held.bytes.size() && rc == SQLITE_OK; at += kMaxWrite) {
        const std::size_t size = std::min(kMaxWrite, held.bytes.size() - at);
        rc = log.real->pMethods->xWrite(log.real, held.bytes.data() + at, static_cast<int>(size), held.start + static_cast<sqlite3_int64>(at));
    }
    held.bytes.clear();
    return rc;
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    LogFile& log = AsLog(file);
    Held& held = *log.held;
    const bool logHeader = offset == 0 && amount == kLogHeaderSize && !held.pageDue;
    // A frame header starts a frame only past the frames already written. One written over an
    // earlier frame is SQLite putting right the checksums at a commit, after the commit frame:
    // no page follows it, and held it would leave the commit unreadable after a crash.
    const bool frameHeader = amount == kFrameHeaderSize && !held.pageDue && offset >= held.logEnd;
    const bool page = held.pageDue && offset == held.End() && IsPageSize(amount);
    // The log starts again from its header: the frames after it are from before.
    held.logEnd = logHeader ? kLogHeaderSize : std::max(held.logEnd, offset + amount);
    if (!logHeader && !frameHeader && !page) {
        // Not the layout this layer knows: everything goes to the file in the order written.
        const int rc = WriteOut(log);
        if (rc != SQLITE_OK)
            return rc;
        return log.real->pMethods->xWrite(log.real, data, amount, offset);
    }
    if (!held.bytes.empty() && offset != held.End()) {
        const int rc = WriteOut(log);
        if (rc != SQLITE_OK)
            return rc;
    }
    if (held.bytes.empty())
        held.start = offset;
    const auto* bytes = static_cast<const unsigned char*>(data);
    held.bytes.insert(held.bytes.end(), bytes, bytes + amount);
    if (frameHeader) {
        held.pageDue = true;
        // Bytes 4 to 7 of a frame header: the database's size after a commit, zero otherwise.
        held.commitDue = bytes[4] != 0 || bytes[5] != 0 || bytes[6] != 0 || bytes[7] != 0;
        return SQLITE_OK;
    }
    const bool commitDone = page && held.commitDue;
    held.pageDue = false;
    if (commitDone || held.bytes.size() >= kMaxHeld)
        return WriteOut(log);
    return SQLITE_OK;
}

int Close(sqlite3_file* file)
{
    LogFile& log = AsLog(file);
    const int written = WriteOut(log);
    delete log.held;
    log.held = nullptr;
    const int closed = log.real->pMethods->xClose(log.real);
    return written != SQLITE_OK ? written : closed;
}

// Every other call first writes out what is held, then goes to the file.
template <auto Method, typename... Args>
int ThenCall(sqlite3_file* file, Args... args)
{
    LogFile& log = AsLog(file);
    const int rc = WriteOut(log);
    if (rc != SQLITE_OK)
        return rc;
    return (log.real->pMethods->*Method)(log.real, args...);
}

int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) { return ThenCall<&sqlite3_io_methods::xRead>(f, data, amount, offset); }
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    Held& held = *AsLog(f).held;
    held.logEnd = std::min(held.logEnd, size);
    return ThenCall<&sqlite3_io_methods::xTruncate>(f, size);
}
int Sync(sqlite3_file* f, int flags) { return ThenCall<&sqlite3_io_methods::xSync>(f, flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return ThenCall<&sqlite3_io_methods::xFileSize>(f, size); }
int Lock(sqlite3_file* f, int level) { return ThenCall<&sqlite3_io_methods::xLock>(f, level); }
int Unlock(sqlite3_file* f, int level) { return ThenCall<&sqlite3_io_methods::xUnlock>(f, level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return ThenCall<&sqlite3_io_methods::xCheckReservedLock>(f, out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return ThenCall<&sqlite3_io_methods::xFileControl>(f, op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// Version 1: a log file is never mapped and has no shared memory of its own (that belongs to
// the database file).
const sqlite3_io_methods kLogMethods = { 1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
    FileControl, SectorSize, DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    sqlite3_vfs* wrapped = Wrapped(vfs);
    if (!(flags & SQLITE_OPEN_WAL))
        return wrapped->xOpen(wrapped, name, file, flags, outFlags); // it fits: szOsFile is larger
    LogFile& log = AsLog(file);
    log.base.pMethods = nullptr;
    log.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(LogFile));
    const int rc = wrapped->xOpen(wrapped, name, log.real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (log.real->pMethods)
            log.real->pMethods->xClose(log.real);
        return rc;
    }
    log.held = new (std::nothrow) Held;
    if (!log.held) {
        log.real->pMethods->xClose(log.real);
        return SQLITE_NOMEM;
    }
    log.base.pMethods = &kLogMethods;
    return SQLITE_OK;
}

// The rest of the file system is the wrapped one's, called with the wrapped object.
int Delete(sqlite3_vfs* v, const char* name, int syncDir) { return Wrapped(v)->xDelete(Wrapped(v), name, syncDir); }
int Access(sqlite3_vfs* v, const char* name, int flags, int* out) { return Wrapped(v)->xAccess(Wrapped(v), name, flags, out); }
int FullPathname(sqlite3_vfs* v, const char* name, int size, char* out) { return Wrapped(v)->xFullPathname(Wrapped(v), name, size, out); }
void* DlOpen(sqlite3_vfs* v, const char* name) { return Wrapped(v)->xDlOpen(Wrapped(v), name); }
void DlError(sqlite3_vfs* v, int size, char* out) { Wrapped(v)->xDlError(Wrapped(v), size, out); }
void (*DlSym(sqlite3_vfs* v, void* handle, const char* symbol))(void) { return Wrapped(v)->xDlSym(Wrapped(v), handle, symbol); }
void DlClose(sqlite3_vfs* v, void* handle) { Wrapped(v)->xDlClose(Wrapped(v), handle); }
int Randomness(sqlite3_vfs* v, int size, char* out) { return Wrapped(v)->xRandomness(Wrapped(v), size, out); }
int Sleep(sqlite3_vfs* v, int micros) { return Wrapped(v)->xSleep(Wrapped(v), micros); }
int CurrentTime(sqlite3_vfs* v, double* out) { return Wrapped(v)->xCurrentTime(Wrapped(v), out); }
int GetLastError(sqlite3_vfs* v, int size, char* out) { return Wrapped(v)->xGetLastError(Wrapped(v), size, out); }
int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return Wrapped(v)->xCurrentTimeInt64(Wrapped(v), out); }

sqlite3_vfs g_vfs;

}

const char* WalWriteBatching::VfsName()
{
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        sqlite3_vfs* wrapped = sqlite3_vfs_find(nullptr);
        if (!wrapped || wrapped->iVersion < 2)
            return;
        g_vfs = sqlite3_vfs { 2, static_cast<int>(sizeof(LogFile)) + wrapped->szOsFile, wrapped->mxPathname, nullptr,
            "chainly-wal-batching", wrapped, Open, Delete, Access, FullPathname, DlOpen, DlError, DlSym, DlClose, Randomness, Sleep,
            CurrentTime, GetLastError, CurrentTimeInt64, nullptr, nullptr, nullptr };
        registered = sqlite3_vfs_register(&g_vfs, 0) == SQLITE_OK;
    });
    return registered ? g_vfs.zName : nullptr;
}

}
