/*
 * Reads one named form field from the request body, taking multipart fields from the library and
 * parsing URL-encoded text itself.
 */
#include "FormField.h"

namespace chainly {

std::optional<std::string> FormField::Read(const httplib::Request& req, const char* name)
{
    if (req.is_multipart_form_data()) {
        if (req.has_file(name))
            return req.get_file_value(name).content;
        return std::nullopt;
    }
    // Matches the prefix only, so a trailing "; charset=utf-8" is accepted.
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
        return std::nullopt;
    httplib::Params fields;
    httplib::detail::parse_query_text(req.body, fields);
    auto it = fields.find(name);
    if (it == fields.end())
        return std::nullopt;
    return it->second;
}

}
