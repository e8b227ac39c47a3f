/*
 * Reads result cells as whichever type the caller asks for, converting from the type the backend
 * delivered; a null or absent cell gives 0 or empty text, so only IsNull tells it from a real
 * zero.
 */
#include "SqlValue.h"

#include <charconv>
#include <cstdlib>

namespace chainly {

bool SqlRow::IsNull(std::size_t i) const
{
    // An index past the end counts as null, in line with the defaults the other accessors return.
    return i >= cells.size() || std::holds_alternative<std::monostate>(cells[i]);
}

std::int64_t SqlRow::Int(std::size_t i) const
{
    if (i >= cells.size())
        return 0;
    const SqlValue& v = cells[i];
    if (auto p = std::get_if<std::int64_t>(&v))
        return *p;
    // The cast drops the fraction toward zero: 2.9 gives 2, -2.9 gives -2.
    if (auto p = std::get_if<double>(&v))
        return static_cast<std::int64_t>(*p);
    if (auto p = std::get_if<std::string>(&v)) {
        std::int64_t out = 0;
        // Parsing stops at the first character that doesn't fit, so "12.7" gives 12; "abc" or a
        // number beyond 64 bits leaves out at 0.
        std::from_chars(p->data(), p->data() + p->size(), out);
        return out;
    }
    return 0;
}

double SqlRow::Real(std::size_t i) const
{
    if (i >= cells.size())
        return 0;
    const SqlValue& v = cells[i];
    if (auto p = std::get_if<double>(&v))
        return *p;
    if (auto p = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*p);
    if (auto p = std::get_if<std::string>(&v))
        return std::strtod(p->c_str(), nullptr);
    return 0;
}

std::string SqlRow::Text(std::size_t i) const
{
    if (i >= cells.size())
        return {};
    const SqlValue& v = cells[i];
    if (auto p = std::get_if<std::string>(&v))
        return *p;
    if (auto p = std::get_if<std::int64_t>(&v))
        return std::to_string(*p);
    if (auto p = std::get_if<double>(&v))
        return std::to_string(*p);
    return {};
}

}
