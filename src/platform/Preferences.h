#pragma once

#include "platform/Seam.h"

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace chainly {

// The platform's persistent preference store: int and text values by key. A key holds one kind;
// reading it as the other kind gives the default. Changes are kept in memory until Save.
class Preferences : public Seam<Preferences> {
public:
    virtual ~Preferences() = default;

    virtual int GetInt(std::string_view key, int def) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view def) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    virtual bool Save() = 0;
};

// Keeps the values in memory; Save only counts. The desktop store adds the file.
class MemoryPreferences : public Preferences {
public:
    using Value = std::variant<int, std::string>;

    int GetInt(std::string_view key, int def) const override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view def) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Save() override
    {
        ++saves;
        m_dirty = false;
        return true;
    }

    const std::map<std::string, Value, std::less<>>& values() const { return m_values; }
    bool IsDirty() const { return m_dirty; }
    int saves { 0 };

protected:
    std::map<std::string, Value, std::less<>> m_values;
    bool m_dirty { false };
};

}
