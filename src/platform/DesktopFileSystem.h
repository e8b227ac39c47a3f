#pragma once

#include "platform/FileSystem.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace chainly {

// The data folder on a POSIX disk. An atomic write goes to a temporary file in the same folder
// and is renamed over the old file, so a killed process leaves the old file or the new one.
//
// Durability: by default every write is fsynced (file, then folder) before it returns. With
// coalescing on, the new file is swapped in at once (safe against a process kill), but the
// fsyncs wait for FlushPending, which the frame loop calls once per frame: many writes of one
// store in a frame cost one file fsync, plus one folder fsync for the whole frame. Until then
// the last flushed version is kept as "<name>.prev" for a loader to fall back on after a power
// loss; see the note in DesktopFileSystem.cpp.
class DesktopFileSystem final : public FileSystem {
public:
    // The folder is created (with its parents) when missing.
    explicit DesktopFileSystem(std::string folder);
    ~DesktopFileSystem() override;
    DesktopFileSystem(const DesktopFileSystem&) = delete;
    DesktopFileSystem& operator=(const DesktopFileSystem&) = delete;

    // $XDG_DATA_HOME/chainly, else ~/.local/share/chainly, else ./chainly-data.
    static std::string DefaultFolder();

    bool IsUsable() const { return m_usable; }
    void SetCoalesceSync(bool coalesce);
    bool CoalesceSync() const { return m_coalesce; }

    std::string DataFolder() const override { return m_folder; }
    std::optional<std::string> ReadFile(std::string_view name) override;
    bool WriteFileAtomic(std::string_view name, std::string_view bytes) override;
    bool AppendToFile(std::string_view name, std::string_view bytes) override;
    bool Exists(std::string_view name) override;
    bool Remove(std::string_view name) override;
    bool Rename(std::string_view from, std::string_view to) override;
    void FlushPending() override;

    // Steps of an atomic write, for fault injection in tests.
    enum class WriteStep { Create, Write, Sync, Rename };
    // Returning true makes the write fail at that step, as a full disk or a crash would.
    std::function<bool(WriteStep, const std::string& name)> faultHook;

    struct Stats {
        long replaces { 0 };
        long fileSyncs { 0 };
        long folderSyncs { 0 };
    };
    const Stats& stats() const { return m_stats; }

private:
    std::string PathOf(const std::string& cleanName) const { return m_folder + "/" + cleanName; }
    static std::string PreviousName(const std::string& cleanName) { return cleanName + ".prev"; }
    bool Fault(WriteStep step, const std::string& name) const { return faultHook && faultHook(step, name); }
    void SyncFolder();
    void RemoveStaleTemporaries();
    void DropPending(const std::string& cleanName);

    std::string m_folder;
    bool m_usable { false };
    bool m_coalesce { false };
    bool m_folderDirty { false };
    // Replaced files whose fsync waits for FlushPending: name -> open descriptor.
    std::map<std::string, int> m_pending;
    // Files whose last flushed version is kept as "<name>.prev" until the next flush.
    std::set<std::string> m_previous;
    Stats m_stats;
};

}
