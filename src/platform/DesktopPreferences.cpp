/*
 * Keeps a key/value store of ints and strings in memory and mirrors it to one JSON object on disk.
 * The constructor loads the file once, falling back to its ".prev" copy when the file is unusable,
 * and later changes reach the disk only through Save. The destructor saves what is still dirty, so
 * the FileSystem passed in must outlive this object.
 */
#include "platform/DesktopPreferences.h"

#include "envelope/CompactJson.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace chainly {

DesktopPreferences::DesktopPreferences(FileSystem& files, std::string fileName)
    : m_files(files)
    , m_fileName(std::move(fileName))
{
    Load();
}

DesktopPreferences::~DesktopPreferences()
{
    if (m_dirty)
        Save();
}

namespace {

    // Entries go into values as they are read, so a false result can leave some behind and the
    // caller must discard them. One value of another type, such as true or 1.5, or an integer like
    // 3000000000 that does not fit an int, rejects the whole text.
    bool Decode(const std::optional<std::string>& text, std::map<std::string, MemoryPreferences::Value, std::less<>>& values)
    {
        if (!text)
            return false;
        nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_object())
            return false;
        for (auto& [key, value] : doc.items()) {
            if (value.is_number_integer() && value.get<long long>() >= INT32_MIN && value.get<long long>() <= INT32_MAX)
                values.insert_or_assign(key, MemoryPreferences::Value { value.get<int>() });
            else if (value.is_string())
                values.insert_or_assign(key, MemoryPreferences::Value { value.get<std::string>() });
            else
                return false;
        }
        return true;
    }

}

void DesktopPreferences::Load()
{
    // "<name>.prev" is the version before a write that a power loss may have cut off.
    const std::string previous = m_fileName + ".prev";
    if (!m_files.Exists(m_fileName)) {
        m_files.Remove(previous);
        return;
    }
    bool ok = Decode(m_files.ReadFile(m_fileName), m_values);
    // A file that parses but holds no entries also tries the previous version. If that has none
    // either, ok stays true and the store opens empty without moving anything aside.
    if (!ok || m_values.empty()) {
        std::map<std::string, Value, std::less<>> before;
        if (m_files.Exists(previous) && Decode(m_files.ReadFile(previous), before) && !before.empty()) {
            if (!ok)
                m_files.Rename(m_fileName, m_files.UnusedName(m_fileName + ".damaged"));
            m_files.Rename(previous, m_fileName);
            m_values = std::move(before);
            Log::Error("Preferences file " + m_fileName + " was cut off by an interrupted write; restored the version before it");
            return;
        }
    }
    m_files.Remove(previous);
    if (ok)
        return;
    // Drops the entries Decode stored before it met the bad one.
    m_values.clear();
    std::string aside = m_files.UnusedName(m_fileName + ".damaged");
    bool moved = m_files.Rename(m_fileName, aside);
    Log::Error("Preferences file " + m_fileName + " cannot be read; " + (moved ? "moved aside to " + aside : std::string("could not be moved aside")) + ", starting empty");
}

bool DesktopPreferences::Save()
{
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        if (const int* i = std::get_if<int>(&value))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(value);
    }
    // Invalid UTF-8 in a text is replaced rather than thrown: a save must never fail on content.
    std::string text = CompactJson::Print(doc);
    // On failure m_dirty stays as it was, so a later Save or the destructor can try again.
    if (!m_files.WriteFileAtomic(m_fileName, text)) {
        Log::Error("Preferences could not be saved");
        return false;
    }
    ++saves;
    m_dirty = false;
    return true;
}

}
