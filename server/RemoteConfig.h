#pragma once

#include "SqlConnection.h"
#include "envelope/CompactJson.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace chainly {

// The operator's settings, kept in the database so that every server process behind a load
// balancer sees the same values. Keys marked client go to the game in the "config" object.
class RemoteConfig {
public:
    struct Key {
        const char* name;
        const char* defaultValue;
        bool client;        // sent to the game in "config"
        bool integer;       // value must be a decimal integer in [min, max]
        std::int64_t min;
        std::int64_t max;
        const char* meaning;
    };
    static const std::vector<Key>& Keys();
    // An error text when the key is unknown or the value does not fit it.
    static std::optional<std::string> Validate(const std::string& name, const std::string& value);
    static bool Set(SqlConnection& db, const std::string& name, const std::string& value);

    // Reads every stored value; keys never set keep their defaults.
    static std::optional<RemoteConfig> Load(SqlConnection& db);
    RemoteConfig(); // defaults only

    std::string Get(const std::string& name) const;
    std::int64_t GetInt(const std::string& name) const;
    // The client keys, each as a JSON string of decimal digits.
    CompactJson::Value ClientObject() const;

private:
    std::map<std::string, std::string> m_values;
};

}
