#pragma once

#include "platform/DurableFlusher.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace chainly {

// The data folder on a POSIX disk. An atomic write goes to a temporary file in the same folder
// and is renamed over the old file, so a killed process leaves the old file or the new one.
//
// Durability: by default every write is fsynced (file, then folder) before it returns. With
// coalescing on, the new file is swapped in at once (safe against a process kill), but the
// fsyncs wait for FlushPending, which the frame loop calls once per frame: many writes of one
// store in a frame cost one file fsync, plus one folder fsync for the whole frame. Until then
// the last flushed version is kept as "<name>.prev" for a loader to fall back on after a power
// loss; see the note in DesktopFileSystem.cpp. With the flush on the worker, FlushPending only
// hands the frame's files to a thread that syncs them, and FlushAndWait waits for the disk.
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
    // Coalesced fsyncs run on a thread of their own instead of in FlushPending.
    void SetFlushOnWorker(bool onWorker);
    bool FlushOnWorker() const { return m_onWorker; }
    // Every write so far is on the disk when it returns (the exit path).
    void FlushAndWait();
    // A pass runs on the worker, or writes wait for the next one: FlushPending must be called again
    // soon, even when the frame loop has nothing else to do.
    bool HasFlushWork() const;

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
        // Every replace, append, removal and rename: what a copy of the folder elsewhere would miss.
        long changes { 0 };
    };
    // Counts of passes the frame has collected: with the worker they trail its work.
    const Stats& stats() const { return m_stats; }

private:
    // What the disk holds of one file, as far as this process knows.
    struct Tracked {
        int pendingFd { -1 }; // the current version, written since the last hand-over
        std::uint64_t inFlightPass { 0 }; // the running pass that syncs the current version
        bool suspect { false }; // its sync failed, so it is not known to be on the disk
        bool prev { false }; // "<name>.prev" holds the last durable version
        // The version a running pass syncs that a newer write replaced since: once synced it
        // is the newest durable version, so it becomes "<name>.prev".
        std::string hold;
        std::uint64_t holdPass { 0 };
        bool Durable() const { return pendingFd < 0 && inFlightPass == 0 && !suspect; }
    };

    std::string PathOf(const std::string& cleanName) const { return m_folder + "/" + cleanName; }
    static std::string PreviousName(const std::string& cleanName) { return cleanName + ".prev"; }
    bool Fault(WriteStep step, const std::string& name) const { return faultHook && faultHook(step, name); }
    void SyncFolder();
    void RemoveStaleTemporaries();
    void DropCurrent(Tracked& file);
    std::optional<DurableFlusher::Pass> NextPass();
    void Collect(const DurableFlusher::Outcome& outcome);
    void RemoveObsoletePrevious();
    void Discard(std::string path);
    void DropSpares();
    bool MoveAside(const std::string& path, const std::string& cleanName);

    std::string m_folder;
    bool m_usable { false };
    bool m_coalesce { false };
    bool m_onWorker { false };
    bool m_folderDirty { false };
    std::map<std::string, Tracked> m_files;
    // Versions nobody needs any more, for the next pass to remove.
    std::vector<std::string> m_discard;
    // Empty files the worker made, for writes to fill instead of creating one.
    std::vector<DurableFlusher::Spare> m_spares;
    unsigned m_asideCount { 0 };
    std::uint64_t m_lastPass { 0 };
    Stats m_stats;
    DurableFlusher m_flusher;
};

}
