#include "platform/DesktopFileSystem.h"

#include "platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Coalesced writes. Replacing a file by rename makes ext4 push the new data to the disk on the
// spot (auto_da_alloc), which costs milliseconds per write; a move makes a dozen writes. So a
// coalesced write swaps the new file in with RENAME_EXCHANGE instead, just as atomic for a
// process kill, and leaves the disk work to FlushPending.
//
// Power loss before that flush: the newest file may come back empty or cut short, since its data
// was not on the disk yet. The first write of a file after its version on the disk is known
// durable therefore keeps that version (hard-linked before the swap, so no instant lacks it) as
// "<name>.prev", and the flush removes it. A loader that finds the file damaged falls back to
// "<name>.prev" (see CustomStore). Without coalescing every write is on the disk when it returns.
//
// Flush on the worker: a pass syncs the files handed over at the end of a frame while the next
// frames write on. A write that replaces a version the pass is still syncing must not touch
// "<name>.prev" (the pass may not finish before a power loss), but that version must not be lost
// either, since once synced it is newer than "<name>.prev": it is kept under a temporary name and
// renamed over "<name>.prev" when the pass is collected. Only then is "<name>.prev" replaced, and
// it is removed only when the file's current version itself was synced. So a power loss costs the
// writes not yet covered by a finished pass: the last frame's, or a few under a slow disk.
// Under a busy disk, freeing a synced file's space and creating a file can each stall for tens of
// milliseconds, so on the worker the frame renames what it drops to a temporary name for the pass
// to remove, and fills empty files the pass made ahead.

namespace chainly {

namespace {

#if defined(__EMSCRIPTEN__)
    constexpr unsigned RENAME_NOREPLACE = 1;
    constexpr unsigned RENAME_EXCHANGE = 2;
#endif

    // The browser's file system has no renameat2. There is no other process to race with, so
    // "no replace" is a check before the rename; an exchange fails as on a kernel without it,
    // and the callers fall back to a plain rename.
    int RenameAt2(const char* from, const char* to, unsigned flags)
    {
#if defined(__EMSCRIPTEN__)
        struct stat st;
        if (flags == RENAME_NOREPLACE) {
            if (::lstat(to, &st) == 0) {
                errno = EEXIST;
                return -1;
            }
            return ::rename(from, to);
        }
        errno = EINVAL;
        return -1;
#else
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
#endif
    }

    bool MakeFolders(const std::string& path)
    {
        if (path.empty())
            return false;
        std::string partial;
        std::size_t pos = 0;
        while (pos != std::string::npos) {
            pos = path.find('/', pos + 1);
            partial = path.substr(0, pos);
            if (partial.empty())
                continue;
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    bool WriteAll(int fd, std::string_view bytes)
    {
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        return true;
    }

    int SyncFd(int fd)
    {
        int rc;
        do {
            rc = ::fsync(fd);
        } while (rc != 0 && errno == EINTR);
        return rc;
    }

    std::string ErrnoText() { return std::strerror(errno); }

}

namespace {

    // About two moves' writes.
    constexpr int SPARE_FILES { 32 };

    std::string WithoutTrailingSlashes(std::string folder)
    {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }

}

DesktopFileSystem::DesktopFileSystem(std::string folder)
    : m_folder(WithoutTrailingSlashes(std::move(folder)))
    , m_flusher(m_folder)
{
    m_usable = MakeFolders(m_folder);
    if (!m_usable)
        Log::Error("Data folder cannot be created: " + m_folder);
    else
        RemoveStaleTemporaries();
}

void DesktopFileSystem::RemoveStaleTemporaries()
{
    // A process killed in the middle of a write leaves its temporary file behind: "<name>.tmp.XXXXXX".
    DIR* dir = ::opendir(m_folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        std::size_t mark = name.rfind(".tmp.");
        if (mark != std::string_view::npos && mark > 0 && name.size() - mark == 11)
            ::unlink(PathOf(std::string(name)).c_str());
    }
    ::closedir(dir);
}

DesktopFileSystem::~DesktopFileSystem()
{
    FlushAndWait();
}

std::string DesktopFileSystem::DefaultFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/chainly";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.local/share/chainly";
    return "chainly-data";
}

void DesktopFileSystem::SetCoalesceSync(bool coalesce)
{
    if (!coalesce)
        FlushAndWait();
    m_coalesce = coalesce;
}

void DesktopFileSystem::SetFlushOnWorker(bool onWorker)
{
    if (!onWorker)
        FlushAndWait();
    m_onWorker = onWorker;
}

std::optional<std::string> DesktopFileSystem::ReadFile(std::string_view name)
{
    std::string clean = CleanName(name);
    if (clean.empty())
        return std::nullopt;
    int fd = ::open(PathOf(clean).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool DesktopFileSystem::WriteFileAtomic(std::string_view name, std::string_view bytes)
{
    std::string clean = CleanName(name);
    if (clean.empty())
        return false;
    std::string target = PathOf(clean);
    std::string temp = target + ".tmp.XXXXXX";

    int fd = -1;
    if (!Fault(WriteStep::Create, clean)) {
        if (m_spares.empty()) {
            fd = ::mkostemp(temp.data(), O_CLOEXEC);
        } else {
            temp = std::move(m_spares.back().path);
            fd = m_spares.back().fd;
            m_spares.pop_back();
        }
    }
    if (fd < 0) {
        Log::Error("File write failed (create) for " + clean + ": " + ErrnoText());
        return false;
    }
    auto fail = [&](const char* step) {
        Log::Error(std::string("File write failed (") + step + ") for " + clean + ": " + ErrnoText());
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (Fault(WriteStep::Write, clean) || !WriteAll(fd, bytes))
        return fail("write");
    if (!m_coalesce) {
        if (Fault(WriteStep::Sync, clean) || SyncFd(fd) != 0)
            return fail("sync");
        if (Fault(WriteStep::Rename, clean) || ::rename(temp.c_str(), target.c_str()) != 0)
            return fail("rename");
        ++m_stats.replaces;
        ++m_stats.fileSyncs;
        ::close(fd);
        if (auto it = m_files.find(clean); it != m_files.end())
            DropCurrent(it->second);
        SyncFolder();
        return true;
    }

    // Coalesced: the descriptor stays open for the fsync of a later pass.
    if (Fault(WriteStep::Rename, clean))
        return fail("rename");
    Tracked& file = m_files[clean];
    if (file.Durable()) {
        // The version on the disk is what a power loss falls back on until the new one is synced.
        std::string prev = PathOf(PreviousName(clean));
        file.prev = ::link(target.c_str(), prev.c_str()) == 0;
        if (!file.prev && errno == EEXIST && ::unlink(prev.c_str()) == 0)
            file.prev = ::link(target.c_str(), prev.c_str()) == 0;
    }
    bool exchanged = RenameAt2(temp.c_str(), target.c_str(), RENAME_EXCHANGE) == 0;
    if (!exchanged && ::rename(temp.c_str(), target.c_str()) != 0) {
        // No file to exchange with, or a file system without exchange: a plain replace.
        return fail("rename");
    }
    if (exchanged) {
        // `temp` now names the version just replaced.
        bool syncing = file.pendingFd < 0 && file.inFlightPass != 0;
        if (syncing && file.hold.empty()) {
            file.hold = temp;
            file.holdPass = file.inFlightPass;
        } else {
            Discard(temp);
        }
    }
    if (file.pendingFd >= 0)
        ::close(file.pendingFd);
    file.pendingFd = fd;
    file.inFlightPass = 0;
    file.suspect = false;
    ++m_stats.replaces;
    ++m_stats.changes;
    m_folderDirty = true;
    return true;
}

bool DesktopFileSystem::AppendToFile(std::string_view name, std::string_view bytes)
{
    std::string clean = CleanName(name);
    if (clean.empty())
        return false;
    int fd = ::open(PathOf(clean).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes);
    ::close(fd);
    ++m_stats.changes;
    return ok;
}

bool DesktopFileSystem::Exists(std::string_view name)
{
    std::string clean = CleanName(name);
    struct stat st {};
    return !clean.empty() && ::stat(PathOf(clean).c_str(), &st) == 0;
}

bool DesktopFileSystem::Remove(std::string_view name)
{
    std::string clean = CleanName(name);
    if (clean.empty())
        return false;
    if (auto it = m_files.find(clean); it != m_files.end())
        DropCurrent(it->second);
    if (::unlink(PathOf(clean).c_str()) != 0)
        return errno == ENOENT;
    ++m_stats.changes;
    if (m_coalesce)
        m_folderDirty = true;
    else
        SyncFolder();
    return true;
}

bool DesktopFileSystem::Rename(std::string_view from, std::string_view to)
{
    std::string a = CleanName(from), b = CleanName(to);
    if (a.empty() || b.empty())
        return false;
    if (::rename(PathOf(a).c_str(), PathOf(b).c_str()) != 0)
        return false;
    // The version now named `b` is as durable as it was under `a`.
    Tracked moved;
    if (auto it = m_files.find(a); it != m_files.end()) {
        std::swap(moved.pendingFd, it->second.pendingFd);
        std::swap(moved.inFlightPass, it->second.inFlightPass);
        std::swap(moved.suspect, it->second.suspect);
        DropCurrent(it->second);
    }
    Tracked& target = m_files[b];
    DropCurrent(target);
    target.pendingFd = moved.pendingFd;
    target.inFlightPass = moved.inFlightPass;
    target.suspect = moved.suspect;
    ++m_stats.changes;
    if (m_coalesce)
        m_folderDirty = true;
    else
        SyncFolder();
    return true;
}

void DesktopFileSystem::DropCurrent(Tracked& file)
{
    // A pass still syncing the dropped version closes its own descriptor.
    if (file.pendingFd >= 0)
        ::close(file.pendingFd);
    if (!file.hold.empty())
        Discard(file.hold);
    file.pendingFd = -1;
    file.inFlightPass = 0;
    file.suspect = false;
    file.hold.clear();
    file.holdPass = 0;
}

void DesktopFileSystem::FlushPending()
{
    if (!m_onWorker) {
        FlushAndWait();
        return;
    }
    if (m_flusher.Busy()) {
        std::optional<DurableFlusher::Outcome> done = m_flusher.TakeFinished();
        if (!done)
            return; // this frame's writes go with the next pass
        Collect(*done);
    }
    RemoveObsoletePrevious();
    if (std::optional<DurableFlusher::Pass> pass = NextPass())
        m_flusher.Start(std::move(*pass));
}

bool DesktopFileSystem::HasFlushWork() const
{
    if (m_flusher.Busy() || m_folderDirty || !m_discard.empty())
        return true;
    for (const auto& [name, file] : m_files) {
        if (file.pendingFd >= 0)
            return true;
    }
    return false;
}

void DesktopFileSystem::FlushAndWait()
{
    if (std::optional<DurableFlusher::Outcome> done = m_flusher.Wait())
        Collect(*done);
    // A collected pass can leave a renamed "<name>.prev" for the folder sync of the next one.
    DropSpares();
    const bool onWorker = m_onWorker;
    m_onWorker = false; // the rest runs here, and makes no spares
    for (;;) {
        RemoveObsoletePrevious();
        std::optional<DurableFlusher::Pass> pass = NextPass();
        if (!pass)
            break;
        Collect(m_flusher.Run(std::move(*pass)));
    }
    m_onWorker = onWorker;
}

std::optional<DurableFlusher::Pass> DesktopFileSystem::NextPass()
{
    DurableFlusher::Pass pass;
    for (auto& [name, file] : m_files) {
        if (file.pendingFd < 0)
            continue;
        pass.files.emplace_back(name, file.pendingFd);
        file.pendingFd = -1;
        file.inFlightPass = m_lastPass + 1;
    }
    pass.syncFolder = m_folderDirty;
    if (pass.files.empty() && !pass.syncFolder && m_discard.empty())
        return std::nullopt;
    pass.discard = std::move(m_discard);
    m_discard.clear();
    if (m_onWorker && m_coalesce)
        pass.spares = std::max(0, SPARE_FILES - static_cast<int>(m_spares.size()));
    m_folderDirty = false;
    pass.id = ++m_lastPass;
    return pass;
}

void DesktopFileSystem::Collect(const DurableFlusher::Outcome& outcome)
{
    m_stats.fileSyncs += outcome.fileSyncs;
    m_stats.folderSyncs += outcome.folderSyncs;
    m_spares.insert(m_spares.end(), outcome.spares.begin(), outcome.spares.end());
    auto failed = [&](const std::string& name) {
        return std::find(outcome.failed.begin(), outcome.failed.end(), name) != outcome.failed.end();
    };
    for (const std::string& name : outcome.failed)
        Log::Error("File sync failed for " + name);
    for (auto& [name, file] : m_files) {
        if (file.inFlightPass == outcome.id) {
            file.inFlightPass = 0;
            file.suspect = failed(name);
        }
        if (!file.hold.empty() && file.holdPass == outcome.id) {
            // The held version is on the disk now and newer than "<name>.prev": it takes its place.
            // Exchanged rather than renamed over, so the frame does not free the old one.
            std::string prev = PathOf(PreviousName(name));
            bool exchanged = false;
            if (failed(name)) {
                Discard(file.hold);
            } else if ((exchanged = RenameAt2(file.hold.c_str(), prev.c_str(), RENAME_EXCHANGE) == 0)
                || ::rename(file.hold.c_str(), prev.c_str()) == 0) {
                file.prev = true;
                m_folderDirty = true;
                if (exchanged)
                    Discard(file.hold);
            } else {
                Discard(file.hold);
            }
            file.hold.clear();
            file.holdPass = 0;
        }
    }
    RemoveObsoletePrevious();
}

void DesktopFileSystem::RemoveObsoletePrevious()
{
    // The current versions are on the disk; the versions kept for a power loss are not needed.
    for (auto it = m_files.begin(); it != m_files.end();) {
        Tracked& file = it->second;
        if (!file.Durable() || !file.hold.empty()) {
            ++it;
            continue;
        }
        if (file.prev) {
            std::string prev = PathOf(PreviousName(it->first));
            if (!m_onWorker || !MoveAside(prev, it->first))
                ::unlink(prev.c_str());
        }
        it = m_files.erase(it);
    }
}

void DesktopFileSystem::DropSpares()
{
    for (DurableFlusher::Spare& spare : m_spares) {
        ::close(spare.fd);
        ::unlink(spare.path.c_str());
    }
    m_spares.clear();
}

void DesktopFileSystem::Discard(std::string path)
{
    if (m_onWorker)
        m_discard.push_back(std::move(path));
    else
        ::unlink(path.c_str());
}

bool DesktopFileSystem::MoveAside(const std::string& path, const std::string& cleanName)
{
    // A temporary's name, so a process killed before the pass removes it leaves nothing behind.
    static constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string aside = PathOf(cleanName) + ".tmp.z";
        for (unsigned n = m_asideCount++, i = 0; i < 5; ++i, n /= 36)
            aside += DIGITS[n % 36];
        if (RenameAt2(path.c_str(), aside.c_str(), RENAME_NOREPLACE) == 0) {
            Discard(std::move(aside));
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void DesktopFileSystem::SyncFolder()
{
    m_folderDirty = false;
    int dir = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    SyncFd(dir);
    ++m_stats.folderSyncs;
    ::close(dir);
}

}
