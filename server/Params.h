#pragma once

#include "envelope/CompactJson.h"

#include <cstdint>
#include <optional>
#include <string>

namespace chainly {

// Typed, bounded reads of the request's parameter object. Every accessor answers none for a field
// that is absent, of another JSON kind, out of range or too long, so a handler refuses it whole.
class Params {
public:
    explicit Params(const CompactJson::Value& object)
        : m_object(object)
    {
    }

    bool Has(const char* name) const { return m_object.contains(name); }
    // A JSON string of at most maxLength bytes.
    std::optional<std::string> Text(const char* name, std::size_t maxLength = 256) const;
    // A JSON string holding a decimal integer.
    std::optional<std::int64_t> IntText(const char* name, std::int64_t min, std::int64_t max) const;
    // A JSON string holding an id in its one decimal form, so that "017" is never account 17.
    std::optional<std::int64_t> Id(const char* name, std::int64_t min, std::int64_t max) const;
    // A JSON string holding a finite decimal number ("," read as ".").
    std::optional<double> DoubleText(const char* name) const;
    // A JSON integer number (the envelope's kind "number").
    std::optional<std::int64_t> Number(const char* name, std::int64_t min, std::int64_t max) const;

    const CompactJson::Value& Object() const { return m_object; }

private:
    const CompactJson::Value& m_object;
};

}
