#include "platform/DesktopPreferences.h"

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

void DesktopPreferences::Load()
{
    if (!m_files.Exists(m_fileName))
        return;
    std::optional<std::string> text = m_files.ReadFile(m_fileName);
    bool ok = false;
    if (text) {
        nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_object()) {
            ok = true;
            for (auto& [key, value] : doc.items()) {
                if (value.is_number_integer() && value.get<long long>() >= INT32_MIN && value.get<long long>() <= INT32_MAX)
                    m_values.insert_or_assign(key, Value { value.get<int>() });
                else if (value.is_string())
                    m_values.insert_or_assign(key, Value { value.get<std::string>() });
                else
                    ok = false;
            }
        }
    }
    if (ok)
        return;
    m_values.clear();
    std::string aside = m_fileName + ".damaged";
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
    std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!m_files.WriteFileAtomic(m_fileName, text)) {
        Log::Error("Preferences could not be saved");
        return false;
    }
    ++saves;
    m_dirty = false;
    return true;
}

}
