#include "platform/DesktopFileSystem.h"

#include "platform/Log.h"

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
// was not on the disk yet. The first write of a file after a flush therefore keeps the version it
// replaces (the last flushed one) as "<name>.prev", and the flush removes it. A loader that finds
// the file damaged falls back to "<name>.prev" (see CustomStore), so a power loss costs at most
// the writes of the last frame. Without coalescing every write is on the disk when it returns.

namespace chainly {

namespace {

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

DesktopFileSystem::DesktopFileSystem(std::string folder)
    : m_folder(std::move(folder))
{
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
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
    FlushPending();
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
        FlushPending();
    m_coalesce = coalesce;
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

    int fd = Fault(WriteStep::Create, clean) ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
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
        DropPending(clean);
        SyncFolder();
        return true;
    }

    // Coalesced: the descriptor stays open for the fsync at FlushPending.
    if (Fault(WriteStep::Rename, clean))
        return fail("rename");
    bool exchanged = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
    if (exchanged) {
        // `temp` now names the version just replaced.
        std::string prev = PathOf(PreviousName(clean));
        if (m_pending.count(clean) == 0 && m_previous.count(clean) == 0 && ::rename(temp.c_str(), prev.c_str()) == 0)
            m_previous.insert(clean);
        else
            ::unlink(temp.c_str());
    } else if (::rename(temp.c_str(), target.c_str()) != 0) {
        // No file to exchange with, or a file system without exchange: a plain replace.
        return fail("rename");
    }
    ++m_stats.replaces;
    DropPending(clean);
    m_pending[clean] = fd;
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
    DropPending(clean);
    if (::unlink(PathOf(clean).c_str()) != 0)
        return errno == ENOENT;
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
    DropPending(b);
    if (auto it = m_pending.find(a); it != m_pending.end()) {
        m_pending[b] = it->second;
        m_pending.erase(it);
    }
    if (m_coalesce)
        m_folderDirty = true;
    else
        SyncFolder();
    return true;
}

void DesktopFileSystem::FlushPending()
{
    for (auto& [name, fd] : m_pending) {
        if (SyncFd(fd) != 0)
            Log::Error("File sync failed for " + name + ": " + ErrnoText());
        ++m_stats.fileSyncs;
        ::close(fd);
    }
    m_pending.clear();
    if (m_folderDirty)
        SyncFolder();
    // The new versions are on the disk; the versions kept for a power loss are not needed.
    for (const std::string& name : m_previous)
        ::unlink(PathOf(PreviousName(name)).c_str());
    m_previous.clear();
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

void DesktopFileSystem::DropPending(const std::string& cleanName)
{
    if (auto it = m_pending.find(cleanName); it != m_pending.end()) {
        ::close(it->second);
        m_pending.erase(it);
    }
}

}
