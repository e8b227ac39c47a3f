#include "data/CustomStore.h"

#include "data/LmSingleton.h"
#include "data/NrbfCodec.h"
#include "data/NumberText.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <utility>

namespace chainly {

CustomStore::CustomStore(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

// The running app's stores; asking with no app running is a programming error and fails loudly.
CustomStore& CustomStore::CustomPrefs()
{
    return LmSingleton<AppStores>::Instance().customPrefs;
}

CustomStore& CustomStore::CustomNumberPrefs()
{
    return LmSingleton<AppStores>::Instance().customNumberPrefs;
}

CustomStore& CustomStore::CustomPuzzlePrefs()
{
    return LmSingleton<AppStores>::Instance().customPuzzlePrefs;
}

namespace {

    // The entries of a store file's bytes; nothing, with the reason, when they cannot be read.
    std::optional<StoreEntries> Decode(const std::string& bytes, std::string& reason)
    {
        if (bytes.empty())
            return StoreEntries {};
        std::optional<std::string> text = NrbfCodec::DecodeSaveData(bytes);
        if (!text) {
            reason = "is not a save stream";
            return std::nullopt;
        }
        if (text->empty())
            return StoreEntries {};
        std::optional<StoreEntries> entries = StoreJson::Parse(*text);
        if (!entries)
            reason = "holds text that is not a JSON object";
        return entries;
    }

}

void CustomStore::Init() { Init(Preferences::Get().GetInt("IsFirstGame", 1) == 1); }

void CustomStore::Init(bool isFirstGame)
{
    if (m_isInit)
        return;
    FileSystem& files = FileSystem::Get();
    m_data.clear();
    m_dirty = false;
    // A write that a power loss cut off leaves the version before it here (DesktopFileSystem).
    const std::string previous = m_fileName + ".prev";

    if (!files.Exists(m_fileName)) {
        files.Remove(previous);
        files.WriteFileAtomic(m_fileName, {});
    } else {
        std::string reason = "cannot be read";
        std::optional<std::string> bytes = files.ReadFile(m_fileName);
        std::optional<StoreEntries> entries = bytes ? Decode(*bytes, reason) : std::nullopt;
        if (files.Exists(previous) && (!entries || entries->empty())) {
            std::string ignored;
            std::optional<std::string> prevBytes = files.ReadFile(previous);
            std::optional<StoreEntries> prevEntries = prevBytes ? Decode(*prevBytes, ignored) : std::nullopt;
            if (prevEntries && !prevEntries->empty()) {
                std::string base = FileSystem::CleanName(m_fileName);
                // Copied aside rather than moved: the store's file must exist until the version
                // before it replaces it, else a failing disk would leave what reads as a deleted store.
                if (!entries) {
                    std::string aside = files.UnusedName(base + ".damaged");
                    bool copied = bytes && files.WriteFileAtomic(aside, *bytes);
                    Log::Error(base + " " + reason + "; " + (copied ? "copied aside to " + aside : std::string("could not be copied aside")) + ", the version before it is restored");
                }
                // Replaces the file in one step, so a kill here still finds one of the two.
                bool restored = files.Rename(previous, m_fileName);
                Log::Error(base + " was cut off by an interrupted write; restored the version before it");
                entries = std::move(prevEntries);
                if (!restored) {
                    // The earlier version is the only copy on the disk until the store is written again.
                    m_data = StoreEntries(*entries);
                    m_dirty = true;
                    Commit(); // now, also with write-behind on: .prev goes only once this is on file
                }
            }
        }
        if (!m_dirty)
            files.Remove(previous);
        if (entries)
            m_data = std::move(*entries);
        else
            MoveAside(".damaged", reason, "the store starts empty");
    }

    if (isFirstGame) {
        // First boot after install: whatever is here belongs to an earlier install. Kept aside
        // rather than deleted, since losing only the preferences also makes a first boot.
        m_data.clear();
        if (files.Exists(m_fileName) && files.ReadFile(m_fileName).value_or(std::string()).size() > 0)
            MoveAside(".firstrun", "is left from an earlier install", "the store starts empty");
        else
            files.Remove(m_fileName);
        Preferences::Get().DeleteAll();
        Preferences::Get().Save();
        files.WriteFileAtomic(m_fileName, {});
    }
    m_isInit = true;
}

void CustomStore::MoveAside(std::string_view suffix, std::string_view reason, std::string_view outcome)
{
    FileSystem& files = FileSystem::Get();
    std::string base = FileSystem::CleanName(m_fileName);
    std::string aside = files.UnusedName(base + std::string(suffix));
    bool moved = files.Rename(m_fileName, aside);
    if (!moved)
        files.Remove(m_fileName);
    Log::Error(base + " " + std::string(reason) + "; " + (moved ? "moved aside to " + aside : std::string("could not be moved aside")) + ", " + std::string(outcome));
    files.WriteFileAtomic(m_fileName, {});
}

void CustomStore::SetInt(std::string_view key, std::int32_t value)
{
    SetString(key, std::to_string(value));
}

void CustomStore::SetLong(std::string_view key, std::int64_t value)
{
    SetString(key, std::to_string(value));
}

void CustomStore::SetString(std::string_view key, std::string_view value)
{
    // ordered_map keeps a replaced member in its place and appends a new one.
    m_data[std::string(key)] = std::string(value);
    Write();
}

std::int32_t CustomStore::GetInt(std::string_view key, std::int32_t def) const
{
    auto it = m_data.find(std::string(key));
    return it == m_data.end() ? def : NumberText::ParseInt(it->second).value_or(def);
}

std::int64_t CustomStore::GetLong(std::string_view key, std::int64_t def) const
{
    auto it = m_data.find(std::string(key));
    return it == m_data.end() ? def : NumberText::ParseLong(it->second).value_or(def);
}

std::string CustomStore::GetString(std::string_view key, std::string_view def) const
{
    auto it = m_data.find(std::string(key));
    return it == m_data.end() ? std::string(def) : it->second;
}

bool CustomStore::HasKey(std::string_view key) const
{
    return m_data.find(std::string(key)) != m_data.end();
}

void CustomStore::DeleteKey(std::string_view key)
{
    m_data.erase(std::string(key));
}

void CustomStore::DeleteAll()
{
    m_data.clear();
    m_dirty = false;
    FileSystem& files = FileSystem::Get();
    if (files.Exists(m_fileName))
        files.Remove(m_fileName);
}

void CustomStore::Unload()
{
    m_data.clear();
    m_isInit = false;
    m_dirty = false;
    m_failing = false;
}

void CustomStore::SetWriteBehind(bool on)
{
    m_writeBehind = on;
    if (!on && m_dirty)
        Commit();
}

std::string CustomStore::Encoded() const
{
    return NrbfCodec::EncodeSaveData(StoreJson::Print(m_data));
}

void CustomStore::Write()
{
    m_dirty = true;
    if (!m_writeBehind)
        Commit();
}

bool CustomStore::Commit()
{
    if (!m_dirty)
        return true;
    if (!FileSystem::Get().WriteFileAtomic(m_fileName, Encoded())) {
        // Logged once per failing stretch: a full disk would otherwise log every change and retry.
        if (!m_failing)
            Log::Error(FileSystem::CleanName(m_fileName) + " could not be written; the previous file is kept and the write retried");
        m_failing = true;
        return false;
    }
    if (m_failing)
        Log::Info(FileSystem::CleanName(m_fileName) + " is written again");
    m_failing = false;
    m_dirty = false;
    return true;
}

bool CustomStore::SaveUnsaved() { return Commit(); }

bool AppStores::SaveUnsaved()
{
    bool saved = true;
    for (CustomStore* store : { &customPrefs, &customNumberPrefs, &customPuzzlePrefs })
        saved = store->SaveUnsaved() && saved;
    return saved;
}

}
