#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chainly {

// A request's header fields as the client sent them, in order, names compared without regard to
// case. Repeated fields stay apart, so a check can see two Content-Lengths that disagree.
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    void Add(std::string name, std::string value) { m_fields.emplace_back(std::move(name), std::move(value)); }

    std::size_t Count(std::string_view name) const;
    // The first value of that name, or empty.
    std::string Get(std::string_view name) const;
    // Every value of that name, in the order sent.
    std::vector<std::string> All(std::string_view name) const;
    const std::vector<Field>& Fields() const { return m_fields; }

    static bool SameName(std::string_view a, std::string_view b);
    // Without the spaces and tabs around it, as header values and parameters are compared.
    static std::string_view TrimSpace(std::string_view s);

private:
    std::vector<Field> m_fields;
};

}
