/*
 * Gathers the stores that have changes, writes their new bytes into one checksummed journal, then
 * commits them one by one and removes the journal. Recover does the second half again after a
 * cut-off save, straight to the files, so it must run before the stores load. Repeating a write
 * does no harm, as each entry holds a store file's whole bytes. Commit and Recover share m_left,
 * which tells a commit whether an older journal could still be played over newer files.
 */
#include "data/StoreJournal.h"

#include "data/CustomStore.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace chainly {

namespace {

    // "ChainlyCommit 1\n", the count of stores, then per store its name, its length and its bytes
    // on lines of their own, then "end " and the FNV-1a hash of everything before it.
    constexpr std::string_view HEADER { "ChainlyCommit 1\n" };
    constexpr std::string_view TRAILER { "end " };

    std::uint64_t Fnv1a(std::string_view bytes)
    {
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        return hash;
    }

    // The width is fixed and leading zeros are kept, so Decode can compare the hash as text.
    std::string Hex(std::uint64_t value)
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }

    // Reads "<text>\n" at `at`; the text, with `at` moved past the line break.
    std::optional<std::string_view> Line(std::string_view bytes, std::size_t& at)
    {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        return line;
    }

    // A decimal number of one to nine digits, with no sign or space. Nine digits stay below 2^30,
    // so neither the value nor the "+ 1" in Decode can overflow. A line that could not be read
    // passes through as nothing.
    std::optional<std::size_t> Count(std::optional<std::string_view> line)
    {
        if (!line)
            return std::nullopt;
        std::string_view text = *line;
        if (text.empty() || text.size() > 9)
            return std::nullopt;
        std::size_t value = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<std::size_t>(c - '0');
        }
        return value;
    }

}

StoreJournal::StoreJournal(std::vector<CustomStore*> stores)
    : m_stores(std::move(stores))
{
}

StoreJournal::StoreJournal(AppStores& stores)
    : StoreJournal(std::vector<CustomStore*> { &stores.customPrefs, &stores.customNumberPrefs, &stores.customPuzzlePrefs })
{
}

bool StoreJournal::HasChanges() const
{
    for (const CustomStore* store : m_stores) {
        if (store->HasChanges())
            return true;
    }
    return false;
}

std::string StoreJournal::Encode(const std::vector<CustomStore*>& stores) const
{
    std::string out(HEADER);
    out += std::to_string(stores.size()) + "\n";
    for (const CustomStore* store : stores) {
        // The length is written ahead of the bytes, so these may hold line breaks or even the
        // trailer's text without confusing Decode.
        std::string bytes = store->Encoded();
        out += FileSystem::CleanName(store->fileName()) + "\n" + std::to_string(bytes.size()) + "\n";
        out += bytes;
        out += "\n";
    }
    // The right side is worked out before anything is appended, so the hash covers the text up to,
    // but not including, "end ".
    out += std::string(TRAILER) + Hex(Fnv1a(out)) + "\n";
    return out;
}

std::optional<std::vector<std::pair<std::string, std::string>>> StoreJournal::Decode(std::string_view bytes)
{
    if (bytes.substr(0, HEADER.size()) != HEADER)
        return std::nullopt;
    std::size_t at = HEADER.size();
    std::optional<std::size_t> count = Count(Line(bytes, at));
    if (!count)
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < *count; ++i) {
        std::optional<std::string_view> name = Line(bytes, at);
        std::optional<std::size_t> length = Count(Line(bytes, at));
        // The size is compared before the byte after the entry is looked at, so a length that runs
        // past the end is refused without reading there. A name must already be in its clean form,
        // as Encode writes it.
        if (!name || !length || FileSystem::CleanName(*name) != *name || bytes.size() - at < *length + 1 || bytes[at + *length] != '\n')
            return std::nullopt;
        entries.emplace_back(std::string(*name), std::string(bytes.substr(at, *length)));
        at += *length + 1;
    }
    const std::size_t trailerAt = at;
    if (bytes.substr(at, TRAILER.size()) != TRAILER)
        return std::nullopt;
    at += TRAILER.size();
    std::optional<std::string_view> hash = Line(bytes, at);
    // Nothing may follow the hash line. The hash is checked over the same range that Encode
    // covered, the bytes before the trailer.
    if (!hash || at != bytes.size() || *hash != Hex(Fnv1a(bytes.substr(0, trailerAt))))
        return std::nullopt;
    return entries;
}

CustomStore* StoreJournal::StoreNamed(std::string_view cleanName) const
{
    for (CustomStore* store : m_stores) {
        if (FileSystem::CleanName(store->fileName()) == cleanName)
            return store;
    }
    return nullptr;
}

bool StoreJournal::Commit()
{
    std::vector<CustomStore*> changed;
    for (CustomStore* store : m_stores) {
        if (store->HasChanges())
            changed.push_back(store);
    }
    if (changed.empty())
        return true;
    FileSystem& files = FileSystem::Get();
    // Asked of the disk only once, when Recover has not settled it already.
    if (!m_left)
        m_left = files.Exists(fileName);
    // One store alone is one atomic replace, unless a journal on the disk would later be played
    // over it: then this commit goes through the journal too and replaces it.
    if (changed.size() == 1 && !*m_left)
        return changed.front()->Commit();

    bool ok = true;
    if (!files.WriteFileAtomic(fileName, Encode(changed))) {
        // Still write the stores, one by one: a kill may split this commit, but nothing is lost.
        Log::Error(FileSystem::CleanName(fileName) + " could not be written; the stores are written one by one");
        // Commit stands left of the &&, so the remaining stores are still written after one has
        // failed.
        for (CustomStore* store : changed)
            ok = store->Commit() && ok;
        return ok;
    }
    // Set before the first store is replaced and cleared only once the journal is gone. If a store
    // fails or the removal does, the next commit, even of a single store, goes through the journal
    // again.
    m_left = true;
    for (CustomStore* store : changed)
        ok = store->Commit() && ok;
    // A store that failed keeps its changes, and the journal keeps them for a start after a kill.
    if (ok && files.Remove(fileName))
        m_left = false;
    return ok;
}

void StoreJournal::Recover()
{
    FileSystem& files = FileSystem::Get();
    m_left = files.Exists(fileName);
    if (!*m_left)
        return;
    const std::string base = FileSystem::CleanName(fileName);
    std::optional<std::string> bytes = files.ReadFile(fileName);
    auto entries = bytes ? Decode(*bytes) : std::nullopt;
    if (!entries) {
        // A free name is picked so that a damaged journal set aside earlier is not overwritten. If
        // the rename fails the journal is removed instead, so that the next start does not meet it
        // again.
        std::string aside = files.UnusedName(base + ".damaged");
        if (!files.Rename(fileName, aside))
            files.Remove(fileName);
        Log::Error(base + " cannot be read; moved aside to " + aside + ", the stores keep their own files");
        m_left = files.Exists(fileName);
        return;
    }
    bool ok = true;
    for (const auto& [name, storeBytes] : *entries) {
        // An unknown name is skipped without counting as a failure, so the other entries are still
        // written and the journal can be removed.
        if (!StoreNamed(name)) {
            Log::Error(base + " names a file that is not a store: " + name);
            continue;
        }
        ok = files.WriteFileAtomic(name, storeBytes) && ok;
    }
    // m_left is still true here, so the next commit replaces this journal rather than leaving it
    // to be played over newer files.
    if (!ok) {
        Log::Error(base + " could not be written into its stores; kept for the next start");
        return;
    }
    Log::Info("Finished the stores' last save, which an exit in its middle had cut off");
    m_left = !files.Remove(fileName);
}

}
