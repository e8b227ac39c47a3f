#pragma once

#include "platform/Seam.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The app's persistent data folder. Names are plain file names inside that folder
// ("CustomPrefs.save"; a leading '/' is accepted, as the store names carry one). Names that
// would leave the folder ("..", inner slashes, empty) are refused.
//
// WriteFileAtomic replaces the whole file: the old contents or the new ones are there after a
// crash, never a mix. Whether the data is also on the disk when the call returns, or only after
// the next FlushPending, is the implementation's policy (see DesktopFileSystem).
class FileSystem : public Seam<FileSystem> {
public:
    virtual ~FileSystem() = default;

    virtual std::string DataFolder() const = 0;
    // The whole file; nothing when it is missing or cannot be read.
    virtual std::optional<std::string> ReadFile(std::string_view name) = 0;
    virtual bool WriteFileAtomic(std::string_view name, std::string_view bytes) = 0;
    // Adds to the end of the file, creating it (logs, event lines). Not atomic.
    virtual bool AppendToFile(std::string_view name, std::string_view bytes) = 0;
    virtual bool Exists(std::string_view name) = 0;
    // True when the file is gone afterwards (also when it never existed).
    virtual bool Remove(std::string_view name) = 0;
    // Moves a file to another name in the folder, replacing what was there.
    virtual bool Rename(std::string_view from, std::string_view to) = 0;
    // Makes every replace since the last call durable, or starts to: an implementation may sync
    // on a thread of its own (see DesktopFileSystem). The frame loop calls it once per frame.
    virtual void FlushPending() = 0;

    // The name without its leading '/', or empty when the name is not a plain file name.
    static std::string CleanName(std::string_view name);

    // A name for a copy kept aside ("X.damaged", then "X.damaged.1", ...) that no file holds yet,
    // so a later copy never replaces an earlier one; after MaxAsideCopies the last one is reused.
    static constexpr int MaxAsideCopies { 20 };
    std::string UnusedName(std::string_view name);
};

// In-memory folder for tests. Counts what a disk would have to do, and can be told to fail.
class MemoryFileSystem final : public FileSystem {
public:
    std::string DataFolder() const override { return "/memory"; }
    std::optional<std::string> ReadFile(std::string_view name) override;
    bool WriteFileAtomic(std::string_view name, std::string_view bytes) override;
    bool AppendToFile(std::string_view name, std::string_view bytes) override;
    bool Exists(std::string_view name) override;
    bool Remove(std::string_view name) override;
    bool Rename(std::string_view from, std::string_view to) override;
    void FlushPending() override { ++flushes; }

    // Files by clean name.
    std::map<std::string, std::string> files;
    // When set and returning true for a name, writes of that name fail and leave the file as
    // it was, and reads of it fail.
    std::function<bool(const std::string&)> failWrite;
    std::function<bool(const std::string&)> failRead;
    int replaces { 0 };
    int flushes { 0 };
};

}
