/*
 * Holds preferences as int-or-text values in an ordered map and marks the store dirty on changes
 * until Save clears the mark.
 */
#include "platform/Preferences.h"

namespace chainly {

int MemoryPreferences::GetInt(std::string_view key, int def) const
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return def;
    // get_if gives null when the key holds text, so a wrong kind yields def instead of throwing.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

void MemoryPreferences::SetInt(std::string_view key, int value)
{
    // Replaces a value of either kind, so a key that held text becomes an int. The store turns
    // dirty even when the value is the same as before.
    m_values.insert_or_assign(std::string(key), Value { value });
    m_dirty = true;
}

std::string MemoryPreferences::GetString(std::string_view key, std::string_view def) const
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::string(def);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(def);
}

void MemoryPreferences::SetString(std::string_view key, std::string_view value)
{
    m_values.insert_or_assign(std::string(key), Value { std::string(value) });
    m_dirty = true;
}

bool MemoryPreferences::HasKey(std::string_view key) const
{
    return m_values.find(key) != m_values.end();
}

void MemoryPreferences::DeleteKey(std::string_view key)
{
    // Deleting a missing key leaves the dirty mark alone, whereas DeleteAll sets it even on an
    // empty store.
    if (auto it = m_values.find(key); it != m_values.end()) {
        m_values.erase(it);
        m_dirty = true;
    }
}

void MemoryPreferences::DeleteAll()
{
    m_values.clear();
    m_dirty = true;
}

}
